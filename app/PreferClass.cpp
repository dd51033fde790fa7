#include "app/PreferClass.h"

#include "app/QuorvelModule.h"
#include "platform/AtomicFile.h"
#include "platform/CaseFold.h"
#include "platform/SystemColors.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <array>
#include <variant>

namespace {
using Setting = std::variant<bool PreferClass::*, std::int32_t PreferClass::*, Color PreferClass::*,
                             QString PreferClass::*>;

struct Line {
    const char* key;
    Setting setting;
};

// The file's lines in their order: Version, the settings alphabetically (letter case ignored),
// then the window geometry. A write produces exactly these, and a read knows only these keys.
const std::array<Line, 42> fileLines{{
    {"Version", &PreferClass::Version},
    {"AutoCloseBrackets", &PreferClass::AutoCloseBrackets},
    {"AutoCompleteAppliesStandardCase", &PreferClass::AutoCompleteAppliesStandardCase},
    {"AutoIndentNewLines", &PreferClass::AutoIndentNewLines},
    {"BackColor", &PreferClass::BackColor},
    {"Border", &PreferClass::Border},
    {"BorderColor", &PreferClass::BorderColor},
    {"BracketHighlightColor", &PreferClass::BracketHighlightColor},
    {"CaretColor", &PreferClass::CaretColor},
    {"ClearHighlightedRangesOnTextChange", &PreferClass::ClearHighlightedRangesOnTextChange},
    {"DirtyLinesColor", &PreferClass::DirtyLinesColor},
    {"DisplayDirtyLines", &PreferClass::DisplayDirtyLines},
    {"DisplayInvisibleCharacters", &PreferClass::DisplayInvisibleCharacters},
    {"DisplayLineNumbers", &PreferClass::DisplayLineNumbers},
    {"DisplayRightMarginMarker", &PreferClass::DisplayRightMarginMarker},
    {"EnableAutocomplete", &PreferClass::EnableAutocomplete},
    {"EnableLineFoldings", &PreferClass::EnableLineFoldings},
    {"GutterBackgroundColor", &PreferClass::GutterBackgroundColor},
    {"GutterSeparationLineColor", &PreferClass::GutterSeparationLineColor},
    {"HighlightBlocksOnMouseOverGutter", &PreferClass::HighlightBlocksOnMouseOverGutter},
    {"HighlightMatchingBrackets", &PreferClass::HighlightMatchingBrackets},
    {"HighlightMatchingBracketsMode", &PreferClass::HighlightMatchingBracketsMode},
    {"IndentVisually", &PreferClass::IndentVisually},
    {"KeepEntireTextIndented", &PreferClass::KeepEntireTextIndented},
    {"leftMarginOffset", &PreferClass::leftMarginOffset},
    {"LineNumbersColor", &PreferClass::LineNumbersColor},
    {"LineNumbersTextFont", &PreferClass::LineNumbersTextFont},
    {"LineNumbersTextSize", &PreferClass::LineNumbersTextSize},
    {"RightMarginAtPixel", &PreferClass::RightMarginAtPixel},
    {"RightScrollMargin", &PreferClass::RightScrollMargin},
    {"TabWidth", &PreferClass::TabWidth},
    {"TextColor", &PreferClass::TextColor},
    {"TextFont", &PreferClass::TextFont},
    {"TextSelectionColor", &PreferClass::TextSelectionColor},
    {"TextSize", &PreferClass::TextSize},
    {"ThickInsertionPoint", &PreferClass::ThickInsertionPoint},
    {"HelpWinLeft", &PreferClass::HelpWinLeft},
    {"HelpWinTop", &PreferClass::HelpWinTop},
    {"HelpWinWidth", &PreferClass::HelpWinWidth},
    {"HelpWinHeight", &PreferClass::HelpWinHeight},
    {"FindWinLeft", &PreferClass::FindWinLeft},
    {"FindWinTop", &PreferClass::FindWinTop},
}};

struct Writer {
    QTextStream& stream;
    const PreferClass& record;
    QString key;
    void operator()(bool PreferClass::*member) const { QuorvelModule::WriteBool(stream, key, record.*member); }
    void operator()(std::int32_t PreferClass::*member) const { QuorvelModule::WriteInt(stream, key, record.*member); }
    void operator()(Color PreferClass::*member) const { QuorvelModule::WriteColor(stream, key, record.*member); }
    void operator()(QString PreferClass::*member) const { QuorvelModule::WriteString(stream, key, record.*member); }
};

struct Reader {
    PreferClass& record;
    const QString& value;
    void operator()(bool PreferClass::*member) const { record.*member = QuorvelModule::ToBool(value); }
    void operator()(std::int32_t PreferClass::*member) const { record.*member = QuorvelModule::ToInt(value); }
    void operator()(Color PreferClass::*member) const { record.*member = QuorvelModule::ToColor(value); }
    void operator()(QString PreferClass::*member) const { record.*member = value; }
};

const Line* lineOfKey(const QString& key)
{
    for (const Line& line : fileLines) {
        if (CaseFold::equals(QString::fromLatin1(line.key), key))
            return &line;
    }
    return nullptr;
}
}

PreferClass::PreferClass()
{
    Initilize();
}

void PreferClass::Initilize()
{
    BackColor = 0xFFFFFF;
    Border = true;
    BorderColor = 0x888888;
    CaretColor = 0x000000;
    DirtyLinesColor = 0xFF9999;
    DisplayDirtyLines = true;
    DisplayLineNumbers = true;
    DisplayRightMarginMarker = false;
    GutterBackgroundColor = 0xEEEEEE;
    GutterSeparationLineColor = 0x888888;
    leftMarginOffset = 6;
    LineNumbersColor = 0x888888;
    LineNumbersTextFont = QStringLiteral("System");
    LineNumbersTextSize = 11;
    RightMarginAtPixel = 0;
    RightScrollMargin = 150;
    TextColor = 0x000000;
    TextFont = QStringLiteral("System");
    TextSelectionColor = SystemColors::highlightColor();
    TextSize = 12;
    ThickInsertionPoint = true;
    AutoCloseBrackets = false;
    AutoCompleteAppliesStandardCase = true;
    BracketHighlightColor = 0xEC56C0;
    ClearHighlightedRangesOnTextChange = false;
    DisplayInvisibleCharacters = false;
    EnableAutocomplete = true;
    EnableLineFoldings = true;
    HighlightBlocksOnMouseOverGutter = true;
    HighlightMatchingBrackets = true;
    HighlightMatchingBracketsMode = 1;
    AutoIndentNewLines = true;
    KeepEntireTextIndented = false;
    IndentVisually = false;
    TabWidth = 2;
    HelpWinLeft = 0;
    HelpWinTop = 0;
    HelpWinWidth = 0;
    HelpWinHeight = 0;
    FindWinLeft = 0;
    FindWinTop = 0;
}

bool PreferClass::PreferWrite()
{
    mFile = QuorvelModule::GetPreferFile(QString::fromLatin1(fileName));
    if (mFile.isEmpty())
        return false;
    Version = currentVersion;
    QString text;
    QTextStream stream(&text);
    for (const Line& line : fileLines)
        std::visit(Writer{stream, *this, QString::fromLatin1(line.key)}, line.setting);
    stream.flush();
    return AtomicFile::write(mFile, text.toUtf8());
}

void PreferClass::PreferRead()
{
    mFile = QuorvelModule::GetPreferFile(QString::fromLatin1(fileName));
    if (mFile.isEmpty())
        return;
    if (!QFileInfo::exists(mFile)) {
        PreferWrite();
        return;
    }
    QFile file(mFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line)) {
        const QStringList fields = line.split(QuorvelModule::tabCharacter);
        // The value is what lies between the first and the second tab.
        const QString value = fields.size() > 1 ? fields.at(1) : QString();
        if (const Line* const known = lineOfKey(fields.at(0)))
            std::visit(Reader{*this, value}, known->setting);
    }
    file.close();
    if (Version < currentVersion) {
        TextSelectionColor = SystemColors::highlightColor();
        PreferWrite();
    }
}
