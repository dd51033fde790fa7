#include "app/PreferClass.h"

#include "app/QuorvelModule.h"
#include "platform/AtomicFile.h"
#include "platform/CaseFold.h"
#include "platform/PlainFileReader.h"
#include "platform/SystemColors.h"

#include <QFileInfo>
#include <QTextStream>
#include <array>
#include <limits>
#include <optional>
#include <string_view>
#include <variant>

namespace {
// The preferences window's own limits: its text-size pop-up (0, the platform's size, up to 72),
// its left-margin slider, the digits its right-margin and tab-width fields take, and its two
// bracket modes (Circle, Highlight).
constexpr std::int32_t largestTextSize = 72;
constexpr std::int32_t largestLeftMargin = 100;
constexpr std::int32_t largestRightMargin = 999;
constexpr std::int32_t largestTabWidth = 99;
constexpr std::int32_t largestBracketMode = 1;
// The window sets no scroll margin. It is the room kept past the longest line and before the
// right edge while following the caret; a margin wider than a wide window leaves no room to
// follow it in.
constexpr std::int32_t largestScrollMargin = 1000;
// The find and help windows store their place and size (0: none stored). None of our windows
// is more than 32000 pixels a side, and no desktop we expect reaches further than that either way
// from the main screen's corner; a place on no screen is brought back by the windows themselves.
constexpr std::int32_t largestWindowSide = 32000;
// Far longer than the name of any font family; a name kept goes on to every font lookup.
constexpr qsizetype longestFontName = 256;

const char* const versionKey = "Version";

// A number from the file is kept only within its range; any other value, or text that is no
// number, reads as the default.
struct Number {
    std::int32_t PreferClass::*member;
    std::int32_t defaultValue;
    std::int32_t lowest;
    std::int32_t highest;
};

// True exactly for "1", whatever the default.
struct Switch {
    bool PreferClass::*member;
    bool defaultValue;
};

// Text that is no colour reads as the default; nothing stands for the system's highlight colour.
struct Colour {
    Color PreferClass::*member;
    std::optional<Color> defaultValue;
};

// Kept as read, unless longer than longestFontName.
struct FontName {
    QString PreferClass::*member;
    const char* defaultValue;
};

using Setting = std::variant<Switch, Number, Colour, FontName>;

struct Line {
    const char* key;
    Setting setting;
};

// The file's lines in their order: Version, the settings alphabetically (letter case ignored),
// then the window geometry. A write produces exactly these, and a read knows only these keys.
// Initilize gives every setting but Version its default from here.
const std::array<Line, 42> fileLines{{
    // Any version from 0 up: only its order against currentVersion counts, and a later program's
    // file is read as it is.
    {versionKey, Number{&PreferClass::Version, 0, 0, std::numeric_limits<std::int32_t>::max()}},
    {"AutoCloseBrackets", Switch{&PreferClass::AutoCloseBrackets, false}},
    {"AutoCompleteAppliesStandardCase", Switch{&PreferClass::AutoCompleteAppliesStandardCase, true}},
    {"AutoIndentNewLines", Switch{&PreferClass::AutoIndentNewLines, true}},
    {"BackColor", Colour{&PreferClass::BackColor, 0xFFFFFF}},
    {"Border", Switch{&PreferClass::Border, true}},
    {"BorderColor", Colour{&PreferClass::BorderColor, 0x888888}},
    {"BracketHighlightColor", Colour{&PreferClass::BracketHighlightColor, 0xEC56C0}},
    {"CaretColor", Colour{&PreferClass::CaretColor, 0x000000}},
    {"ClearHighlightedRangesOnTextChange", Switch{&PreferClass::ClearHighlightedRangesOnTextChange, false}},
    {"DirtyLinesColor", Colour{&PreferClass::DirtyLinesColor, 0xFF9999}},
    {"DisplayDirtyLines", Switch{&PreferClass::DisplayDirtyLines, true}},
    {"DisplayInvisibleCharacters", Switch{&PreferClass::DisplayInvisibleCharacters, false}},
    {"DisplayLineNumbers", Switch{&PreferClass::DisplayLineNumbers, true}},
    {"DisplayRightMarginMarker", Switch{&PreferClass::DisplayRightMarginMarker, false}},
    {"EnableAutocomplete", Switch{&PreferClass::EnableAutocomplete, true}},
    {"EnableLineFoldings", Switch{&PreferClass::EnableLineFoldings, true}},
    {"GutterBackgroundColor", Colour{&PreferClass::GutterBackgroundColor, 0xEEEEEE}},
    {"GutterSeparationLineColor", Colour{&PreferClass::GutterSeparationLineColor, 0x888888}},
    {"HighlightBlocksOnMouseOverGutter", Switch{&PreferClass::HighlightBlocksOnMouseOverGutter, true}},
    {"HighlightMatchingBrackets", Switch{&PreferClass::HighlightMatchingBrackets, true}},
    {"HighlightMatchingBracketsMode", Number{&PreferClass::HighlightMatchingBracketsMode, 1, 0, largestBracketMode}},
    {"IndentVisually", Switch{&PreferClass::IndentVisually, false}},
    {"KeepEntireTextIndented", Switch{&PreferClass::KeepEntireTextIndented, false}},
    {"leftMarginOffset", Number{&PreferClass::leftMarginOffset, 6, 0, largestLeftMargin}},
    {"LineNumbersColor", Colour{&PreferClass::LineNumbersColor, 0x888888}},
    {"LineNumbersTextFont", FontName{&PreferClass::LineNumbersTextFont, "System"}},
    {"LineNumbersTextSize", Number{&PreferClass::LineNumbersTextSize, 11, 0, largestTextSize}},
    {"RightMarginAtPixel", Number{&PreferClass::RightMarginAtPixel, 0, 0, largestRightMargin}},
    {"RightScrollMargin", Number{&PreferClass::RightScrollMargin, 150, 0, largestScrollMargin}},
    {"TabWidth", Number{&PreferClass::TabWidth, 2, 0, largestTabWidth}},
    {"TextColor", Colour{&PreferClass::TextColor, 0x000000}},
    {"TextFont", FontName{&PreferClass::TextFont, "System"}},
    {"TextSelectionColor", Colour{&PreferClass::TextSelectionColor, std::nullopt}},
    {"TextSize", Number{&PreferClass::TextSize, 12, 0, largestTextSize}},
    {"ThickInsertionPoint", Switch{&PreferClass::ThickInsertionPoint, true}},
    {"HelpWinLeft", Number{&PreferClass::HelpWinLeft, 0, -largestWindowSide, largestWindowSide}},
    {"HelpWinTop", Number{&PreferClass::HelpWinTop, 0, -largestWindowSide, largestWindowSide}},
    {"HelpWinWidth", Number{&PreferClass::HelpWinWidth, 0, 0, largestWindowSide}},
    {"HelpWinHeight", Number{&PreferClass::HelpWinHeight, 0, 0, largestWindowSide}},
    {"FindWinLeft", Number{&PreferClass::FindWinLeft, 0, -largestWindowSide, largestWindowSide}},
    {"FindWinTop", Number{&PreferClass::FindWinTop, 0, -largestWindowSide, largestWindowSide}},
}};

Color defaultColour(const Colour& setting)
{
    return setting.defaultValue ? *setting.defaultValue : SystemColors::highlightColor();
}

struct Writer {
    QTextStream& stream;
    const PreferClass& record;
    QString key;
    void operator()(const Switch& s) const { QuorvelModule::WriteBool(stream, key, record.*s.member); }
    void operator()(const Number& n) const { QuorvelModule::WriteInt(stream, key, record.*n.member); }
    void operator()(const Colour& c) const { QuorvelModule::WriteColor(stream, key, record.*c.member); }
    void operator()(const FontName& f) const { QuorvelModule::WriteString(stream, key, record.*f.member); }
};

struct Reader {
    PreferClass& record;
    const QString& value;
    void operator()(const Switch& s) const { record.*s.member = QuorvelModule::ToBool(value); }
    void operator()(const Number& n) const
    {
        const std::optional<std::int32_t> number = QuorvelModule::ParseInt(value);
        record.*n.member = number && *number >= n.lowest && *number <= n.highest ? *number : n.defaultValue;
    }
    void operator()(const Colour& c) const
    {
        const std::optional<Color> colour = QuorvelModule::ParseColor(value);
        record.*c.member = colour ? *colour : defaultColour(c);
    }
    void operator()(const FontName& f) const
    {
        record.*f.member = value.size() <= longestFontName ? value : QString::fromLatin1(f.defaultValue);
    }
};

struct Defaulter {
    PreferClass& record;
    void operator()(const Switch& s) const { record.*s.member = s.defaultValue; }
    void operator()(const Number& n) const { record.*n.member = n.defaultValue; }
    void operator()(const Colour& c) const { record.*c.member = defaultColour(c); }
    void operator()(const FontName& f) const { record.*f.member = QString::fromLatin1(f.defaultValue); }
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
    for (const Line& line : fileLines) {
        if (std::string_view(line.key) != versionKey)
            std::visit(Defaulter{*this}, line.setting);
    }
}

bool PreferClass::PreferWrite(QString* error)
{
    mFile = QuorvelModule::GetPreferFile(QString::fromLatin1(fileName));
    if (mFile.isEmpty()) {
        if (error)
            *error = QStringLiteral("There is no folder for the preferences.");
        return false;
    }
    Version = currentVersion;
    QString text;
    QTextStream stream(&text);
    for (const Line& line : fileLines)
        std::visit(Writer{stream, *this, QString::fromLatin1(line.key)}, line.setting);
    stream.flush();
    return AtomicFile::write(mFile, text.toUtf8(), error);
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
    // A FIFO or a device under the name counts as no file, and so does a file too long to be one
    // (refused by its length, unread): either stays as it is, the record keeps what it holds (a
    // fresh one its defaults), and nothing is written over it.
    const std::optional<QByteArray> bytes = PlainFileReader::read(mFile, largestFileSize);
    if (!bytes)
        return;
    QTextStream stream(*bytes, QIODevice::ReadOnly | QIODevice::Text);
    QString line;
    while (stream.readLineInto(&line)) {
        const QStringList fields = line.split(QuorvelModule::tabCharacter);
        // The value is what lies between the first and the second tab.
        const QString value = fields.size() > 1 ? fields.at(1) : QString();
        if (const Line* const known = lineOfKey(fields.at(0)))
            std::visit(Reader{*this, value}, known->setting);
    }
    if (Version < currentVersion) {
        TextSelectionColor = SystemColors::highlightColor();
        PreferWrite();
    }
}
