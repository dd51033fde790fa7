// Fuzz target: the preferences file reader and writer. The input is the whole preferences file,
// put in a configuration folder of the process's own. Whatever it holds, the read ends with every
// text setting either its default or no longer than the file, and the write after it succeeds.
// That file, read over a record whose every member differs from the one written, gives the
// written record back member for member, and writing that record again gives the same bytes: a
// save and a reload change nothing.

#include "FuzzApplication.h"
#include "FuzzCheck.h"
#include "app/PreferClass.h"
#include "app/QuorvelModule.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

namespace {

using Member = std::variant<bool PreferClass::*, std::int32_t PreferClass::*, Color PreferClass::*,
                            QString PreferClass::*>;

struct Field {
    const char* name;
    Member member;
};

#define QUORVEL_FIELD(name) Field{#name, &PreferClass::name}

// Every member of the record, the located file included: a member missing here goes unchecked.
const Field kFields[] = {
    QUORVEL_FIELD(BackColor), QUORVEL_FIELD(Border), QUORVEL_FIELD(BorderColor), QUORVEL_FIELD(CaretColor),
    QUORVEL_FIELD(DirtyLinesColor), QUORVEL_FIELD(DisplayDirtyLines), QUORVEL_FIELD(DisplayLineNumbers),
    QUORVEL_FIELD(DisplayRightMarginMarker), QUORVEL_FIELD(GutterBackgroundColor),
    QUORVEL_FIELD(GutterSeparationLineColor), QUORVEL_FIELD(leftMarginOffset), QUORVEL_FIELD(LineNumbersColor),
    QUORVEL_FIELD(LineNumbersTextFont), QUORVEL_FIELD(LineNumbersTextSize), QUORVEL_FIELD(RightMarginAtPixel),
    QUORVEL_FIELD(RightScrollMargin), QUORVEL_FIELD(TextColor), QUORVEL_FIELD(TextFont),
    QUORVEL_FIELD(TextSelectionColor), QUORVEL_FIELD(TextSize), QUORVEL_FIELD(ThickInsertionPoint),
    QUORVEL_FIELD(AutoCloseBrackets), QUORVEL_FIELD(AutoCompleteAppliesStandardCase),
    QUORVEL_FIELD(BracketHighlightColor), QUORVEL_FIELD(ClearHighlightedRangesOnTextChange),
    QUORVEL_FIELD(DisplayInvisibleCharacters), QUORVEL_FIELD(EnableAutocomplete), QUORVEL_FIELD(EnableLineFoldings),
    QUORVEL_FIELD(HighlightBlocksOnMouseOverGutter), QUORVEL_FIELD(HighlightMatchingBrackets),
    QUORVEL_FIELD(HighlightMatchingBracketsMode), QUORVEL_FIELD(AutoIndentNewLines), QUORVEL_FIELD(mFile),
    QUORVEL_FIELD(KeepEntireTextIndented), QUORVEL_FIELD(IndentVisually), QUORVEL_FIELD(TabWidth),
    QUORVEL_FIELD(HelpWinLeft), QUORVEL_FIELD(HelpWinTop), QUORVEL_FIELD(HelpWinWidth), QUORVEL_FIELD(HelpWinHeight),
    QUORVEL_FIELD(FindWinLeft), QUORVEL_FIELD(FindWinTop), QUORVEL_FIELD(Version),
};

#undef QUORVEL_FIELD

std::string valueText(const PreferClass& record, const Member& member)
{
    return std::visit(
        [&record](auto pointer) -> std::string {
            const auto& value = record.*pointer;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, QString>)
                return std::string("\"").append(value.toStdString()).append("\"");
            else if constexpr (std::is_same_v<Value, Color>) {
                char text[16];
                std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(value));
                return text;
            } else
                return std::to_string(value);
        },
        member);
}

bool sameValue(const PreferClass& a, const PreferClass& b, const Member& member)
{
    return std::visit([&](auto pointer) { return a.*pointer == b.*pointer; }, member);
}

// A record whose every member differs from the given one, so that a member the read leaves alone shows.
PreferClass otherThan(const PreferClass& record)
{
    PreferClass other = record;
    for (const Field& field : kFields) {
        std::visit(
            [&other](auto pointer) {
                auto& value = other.*pointer;
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, bool>)
                    value = !value;
                else if constexpr (std::is_same_v<Value, QString>)
                    value += QStringLiteral("~");
                else if constexpr (std::is_same_v<Value, Color>)
                    value ^= 0x5A5A5Au;
                else
                    value ^= 0x2A5;
            },
            field.member);
    }
    return other;
}

QString preferencesFile()
{
    // Made before the first look-up of the configuration location; removed when the process ends.
    static QTemporaryDir home;
    static const bool located = [] {
        if (!home.isValid()) {
            std::fprintf(stderr, "no temporary folder for the configuration\n");
            std::abort();
        }
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        return true;
    }();
    (void)located;
    return QuorvelModule::GetPreferFile(QString::fromLatin1(PreferClass::fileName));
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    const QString path = preferencesFile();
    FUZZ_CHECK(!path.isEmpty(), "no preferences file in the configuration folder");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write " << path.toStdString());
        file.write(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }

    const PreferClass defaults;
    PreferClass read;
    read.PreferRead();
    for (const Field& field : kFields) {
        const auto* text = std::get_if<QString PreferClass::*>(&field.member);
        if (!text || *text == &PreferClass::mFile)
            continue;
        const QString& value = read.**text;
        FUZZ_CHECK(value == defaults.**text || static_cast<std::size_t>(value.size()) <= size,
                   field.name << " is " << value.size() << " characters long, the file " << size << " bytes");
    }
    FUZZ_CHECK(read.PreferWrite(), "the record read does not write");
    const QByteArray written = contentOf(path);

    PreferClass reread = otherThan(read);
    reread.PreferRead();
    for (const Field& field : kFields)
        FUZZ_CHECK(sameValue(reread, read, field.member),
                   field.name << " is " << valueText(reread, field.member) << " after a save and a reload, "
                              << valueText(read, field.member) << " as saved; the file saved:\n"
                              << written.toStdString());
    FUZZ_CHECK(reread.PreferWrite(), "the record read back does not write");
    const QByteArray rewritten = contentOf(path);
    FUZZ_CHECK(rewritten == written, "written after a reload:\n" << rewritten.toStdString() << "\nwritten first:\n"
                                                                 << written.toStdString());
    return 0;
}
