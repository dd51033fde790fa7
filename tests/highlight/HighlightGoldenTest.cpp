// The highlighting of whole documents, line after line as the background highlighter does it,
// compared with a recording (tests/fixtures/highlight-golden.txt): every segment's range, kind,
// colours and styles, every placeholder's label, the context each line leaves open and its
// symbols. The documents are the fixtures and a seeded mix of everything the definitions react to;
// the definitions are the default one and tests/fixtures/golden-definition.xml (block contexts,
// placeholders, nesting). Any change of the engine that changes one of these is a change of
// behaviour. To record anew on purpose, run this test with QUORVEL_WRITE_GOLDEN=1 and review the
// difference before committing it.

#include "highlight/HighlightDefinition.h"
#include "highlight/SymbolTable.h"
#include "platform/TextConvert.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/TextLine.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

const QString GoldenPath = QStringLiteral(QUORVEL_FIXTURES "/highlight-golden.txt");
// std::mt19937 gives the same sequence for the same seed on every platform, so the generated
// document can be recorded. Changing the seed, the line count or the order of draws in
// DocumentGenerator changes that document and calls for a new recording.
constexpr std::uint32_t GeneratedSeed = 20240613;
constexpr int GeneratedLines = 3000;

// A file that can't be opened reads as empty text, which still records one empty line under its
// title, so the loss shows up as a difference from the recording.
std::u32string readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TextConvert::toU32(QString::fromUtf8(file.readAll()));
}

// Printable ASCII stays; anything else, blanks and the separators of a record are escaped, so the
// recording is plain ASCII whatever the text holds (lone surrogates and U+0000 included).
std::string escaped(const std::u32string& text)
{
    std::ostringstream out;
    for (const char32_t c : text) {
        if (c > U' ' && c < 127 && c != U'\\' && c != U'|' && c != U',')
            out << static_cast<char>(c);
        else
            out << "\\u{" << std::hex << static_cast<std::uint32_t>(c) << std::dec << "}";
    }
    return out.str();
}

// A document of every kind of piece the two definitions treat specially, in random order and
// letter case, with every kind of line end.
class DocumentGenerator {
public:
    explicit DocumentGenerator(std::uint32_t seed) : m_random(seed) {}

    // Each round ends its line, so splitLines finds one more, empty line after the last. The count
    // of ranges can still fall below the number asked for: a CR ending followed by an empty line
    // that ends in LF merges into a single CR+LF.
    std::u32string document(int lines)
    {
        std::u32string text;
        for (int i = 0; i < lines; ++i) {
            text += line();
            text += ending();
        }
        return text;
    }

private:
    // Plain modulo rather than std::uniform_int_distribution, whose results differ between
    // standard libraries and would tie the recording to one of them. The result is 0 to n - 1; n
    // must be above zero.
    int below(int n) { return static_cast<int>(m_random() % static_cast<std::uint32_t>(n)); }
    // N is deduced from the array, so a new entry takes part without further change, but it also
    // shifts which entry each draw picks and so alters the generated document.
    template <std::size_t N>
    std::u32string pick(const std::u32string (&list)[N])
    {
        return list[below(static_cast<int>(N))];
    }

    std::u32string ending()
    {
        // Of 20 draws, 12 give LF, 5 give CR+LF and 3 give a lone CR.
        const int r = below(20);
        if (r < 12)
            return U"\n";
        if (r < 17)
            return U"\r\n";
        return U"\r";
    }

    std::u32string mixedCase(std::u32string word)
    {
        // Mode 0 keeps the word as listed, 1 raises it and 2 lowers it, so "Then" comes out as
        // "Then", "THEN" or "then". Only ASCII letters change.
        const int mode = below(3);
        for (char32_t& c : word) {
            if (mode == 1 && c >= U'a' && c <= U'z')
                c = c - U'a' + U'A';
            else if (mode == 2 && c >= U'A' && c <= U'Z')
                c = c - U'A' + U'a';
        }
        return word;
    }

    std::u32string blanks()
    {
        // The single blank is listed three times to give it three chances in eight.
        static const std::u32string kinds[] = {U" ", U" ", U" ", U"  ", U"\t", U" \t ", U"    ", U"\t\t"};
        return pick(kinds);
    }

    std::u32string identifier()
    {
        static const char32_t letters[] = U"abcxyzKLMN_019";
        // The first character comes from the first 9 entries, all letters, so a word never starts
        // with a digit or underscore. The later ones use all 14, which leaves out the literal's
        // closing null. Words are 1 to 6 characters long.
        std::u32string word(1, letters[below(9)]);
        for (int n = below(6); n > 0; --n)
            word += letters[below(14)];
        return word;
    }

    std::u32string piece()
    {
        static const std::u32string keywords[] = {U"IF",  U"Then",  U"GOSUB", U"print", U"Sub",  U"End",   U"Function",
                                                  U"REM", U"TODO",  U"FIXME", U"def",   U"for",  U"Next",  U"Type",
                                                  U"AND", U"TRUE",  U"FALSE", U"Dim",   U"As",   U"While", U"Loop"};
        static const std::u32string numbers[] = {U"10", U"3.14", U".5", U"1e5", U"2E-3", U"7.", U"x.5", U"0"};
        static const std::u32string strings[] = {U"\"abc def\"", U"\"unterminated", U"\"esc\\\"aped\"", U"\"\"",
                                                 U"\"a TODO \\n\""};
        static const std::u32string comments[] = {U"! a comment TODO here", U"REM the rest", U"!", U"// x word xyz",
                                                  U"//", U"/* TODO [head 12 tail] */", U"/* open", U"*/ close",
                                                  U"x[abc", U"[12]", U"]", U"/*[a]*/", U"/* [x 1 y]$ */"};
        static const std::u32string placeholders[] = {U"<#label#>", U"<#open", U"<##>", U"<#a b#>", U"<"};
        static const std::u32string special[] = {U"<<EOT ABC", U"EOT>>", U"END EOT>> x", U"%%", U"%", U"qqZ",
                                                 U"def name", U"label:foo", U"label:", U"Sub Main(", U"Type T"};
        static const std::u32string operators[] = {U"+", U"-", U"*", U"/", U"(", U")", U"=", U"<", U">", U",",
                                                   U":", U";", U"&", U"\\", U"."};
        static const std::u32string unicode[] = {U"\u00E9t\u00E9", U"\u65E5\u672C\u8A9E", U"\U0001F600", U"\u00A0",
                                                 std::u32string(1, U'\0'), std::u32string(1, char32_t(0xD800)),
                                                 U"\u03A9mega"};
        // The limits are cumulative, so each kind's share is the gap to the limit before it:
        // keywords 22 in 100, identifiers 18, numbers 10, and the long run at the end only 1.
        // Moving one limit changes the share of two neighbours.
        const int r = below(100);
        if (r < 22)
            return mixedCase(pick(keywords));
        if (r < 40)
            return identifier();
        if (r < 50)
            return pick(numbers);
        if (r < 57)
            return pick(strings);
        if (r < 66)
            return pick(comments);
        if (r < 71)
            return pick(placeholders);
        if (r < 77)
            return pick(special);
        if (r < 93)
            return pick(operators);
        if (r < 99)
            return pick(unicode);
        // A run that makes "(q+)+Z" try too many ways: the walk meets the match limit.
        return std::u32string(static_cast<std::size_t>(24 + below(4)), U'q') + U"!";
    }

    std::u32string line()
    {
        // One line in twelve has no pieces: half of these are empty, the other half hold only
        // blanks.
        if (below(12) == 0)
            return below(2) == 0 ? U"" : blanks();
        std::u32string text;
        if (below(3) == 0)
            text += blanks();
        // Counts down to and including 0, so a line gets 1 to 12 pieces. One piece in four has no
        // blanks after it and touches the next, which makes joined tokens such as a number running
        // into a keyword.
        for (int n = below(12); n >= 0; --n) {
            text += piece();
            if (below(4) != 0)
                text += blanks();
        }
        return text;
    }

    std::mt19937 m_random;
};

// Lines split as the line table splits them: at LF, CR or CR+LF, the ending counted in the line.
struct LineRange {
    int offset;
    // Includes the delimiter, so the text without its ending is length - delimiter long.
    int length;
    int delimiter;
};

std::vector<LineRange> splitLines(const std::u32string& text)
{
    std::vector<LineRange> lines;
    int start = 0;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        int delimiter = 0;
        if (text[static_cast<std::size_t>(i)] == U'\n')
            delimiter = 1;
        else if (text[static_cast<std::size_t>(i)] == U'\r')
            delimiter = i + 1 < n && text[static_cast<std::size_t>(i) + 1] == U'\n' ? 2 : 1;
        if (delimiter == 0)
            continue;
        lines.push_back({start, i + delimiter - start, delimiter});
        // Steps over the LF of a CR+LF so that it doesn't end a second line. For "a\r\nb" the CR
        // at 1 gives {0, 3, 2}, i moves to 2 and start to 3, and the rest becomes {3, 1, 0}.
        i += delimiter - 1;
        start = i + 1;
    }
    // The rest after the last ending is added even when empty, so empty text gives one line {0, 0,
    // 0} and the result is never empty.
    lines.push_back({start, n - start, 0});
    return lines;
}

// Writes what one line got, with the looks of segments numbered in a table of their own.
class Recorder {
public:
    std::string line(int index, const TextLine& line)
    {
        std::ostringstream out;
        out << index << (line.isHighlighted() ? " h" : " p") << " ctx=";
        if (line.Context)
            out << '"' << escaped(line.Context->Name()) << '"';
        else
            out << '-';
        out << " |";
        // The end of the previous segment. An offset is written only where a segment doesn't start
        // there, so a gap or overlap stands out: segments at 0 of length 1 and at 3 of length 2
        // give "1/s0 @3:2/s1" when their looks are 0 and 1.
        int at = 0;
        const auto& segments = line.segments();
        for (const auto& s : segments) {
            out << ' ';
            if (s->Offset() != at)
                out << '@' << s->Offset() << ':';
            out << s->Length() << "/s" << look(*s);
            if (const auto* p = dynamic_cast<const TextPlaceholder*>(s.get()))
                out << '<' << p->textRange.Offset() << '+' << p->textRange.Length() << '>';
            at = s->EndOffset();
        }
        out << " |";
        for (const auto& p : line.placeholderList()) {
            // Looks for the very same object among the segments, not an equal one, and records its
            // index; "none" means the placeholder list holds an object that the segments don't.
            std::size_t k = 0;
            while (k < segments.size() && segments[k] != p)
                ++k;
            out << ' ' << p->Offset() << '+' << p->Length() << '=' << (k < segments.size() ? std::to_string(k) : "none");
        }
        out << " |";
        if (line.LineSymbols) {
            for (std::size_t k = 0; k < line.LineSymbols->count(); ++k) {
                const DocumentSymbol& symbol = *line.LineSymbols->valueAt(k);
                out << ' ' << escaped(symbol.Name) << '@' << symbol.Offset << ':' << escaped(symbol.Type);
            }
        }
        return out.str();
    }

    std::vector<std::string> table() const
    {
        // look() numbers the looks 0, 1, 2 and so on without gaps, so each number is a valid index
        // here. The map runs in key order; the index puts the rows back in number order.
        std::vector<std::string> rows(m_looks.size());
        for (const auto& [key, number] : m_looks) {
            const auto& [type, text, background, hasBackground, flags, box] = key;
            std::ostringstream row;
            // The type is written before std::hex and stays decimal, while the colours after it,
            // and the box colour below, are hexadecimal.
            row << "s" << number << " type " << type << std::hex << " fg " << text << " bg " << background
                << (hasBackground ? " hasBg" : "") << ((flags & 1) ? " bold" : "") << ((flags & 2) ? " italic" : "")
                << ((flags & 4) ? " underline" : "");
            if (box >= 0)
                row << " box " << box;
            rows[static_cast<std::size_t>(number)] = row.str();
        }
        return rows;
    }

private:
    using Key = std::tuple<int, Color, Color, bool, int, long long>;

    int look(const TextSegment& s)
    {
        const auto* p = dynamic_cast<const TextPlaceholder*>(&s);
        // Everything that tells two looks apart. The flags are summed, so bold with underline is
        // 5; the last field is -1 for a segment that isn't a placeholder, which table() then
        // writes without a box.
        const Key key{s.Type, s.TextColor, s.BackgroundColor, s.HasBackgroundColor,
                      (s.Bold ? 1 : 0) | (s.Italic ? 2 : 0) | (s.Underline ? 4 : 0),
                      p ? static_cast<long long>(p->placeholderBackgroundColor) : -1};
        // emplace leaves a known look with its number and gives a new one the count so far.
        // Numbers thus follow first appearance, and one new look early in the run renumbers those
        // after it throughout the recording.
        const auto it = m_looks.emplace(key, static_cast<int>(m_looks.size())).first;
        return it->second;
    }

    std::map<Key, int> m_looks;
};

// Highlights the document line after line, each line started in the context the one before left
// open, through the call the background highlighter makes.
void record(const std::string& title, const HighlightDefinition& definition, const std::u32string& text,
            Recorder& recorder, std::vector<std::string>& out)
{
    // The test recognises section titles by this "== " prefix when it names the place of a
    // difference.
    out.push_back("== " + title);
    GapBuffer buffer;
    buffer.setText(text);
    std::shared_ptr<HighlightContext> open;
    const std::vector<LineRange> ranges = splitLines(text);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        TextLine line(ranges[i].offset, ranges[i].length, ranges[i].delimiter, 4, 0, -1);
        // The returned context is handed to the next line, so the lines must run in order. The
        // line itself lives for one round only and has to be recorded before the round ends.
        open = line.Highlight(&definition, buffer, open, 0);
        out.push_back(recorder.line(static_cast<int>(i), line));
    }
}

std::vector<std::string> currentRecording()
{
    std::vector<std::pair<std::string, std::unique_ptr<HighlightDefinition>>> definitions;
    definitions.emplace_back("vuveZIZED", std::make_unique<HighlightDefinition>());
    definitions.emplace_back("golden-definition", std::make_unique<HighlightDefinition>());
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one. After a failed load the recording goes on, but the test counts as
    // failed.
    EXPECT_TRUE(definitions[0].second->LoadFromXml(QStringLiteral(QUORVEL_SOURCE_DIR "/resources/vuveZIZED.txt")));
    EXPECT_TRUE(definitions[1].second->LoadFromXml(QStringLiteral(QUORVEL_FIXTURES "/golden-definition.xml")));

    std::vector<std::pair<std::string, std::u32string>> documents;
    const QDir fixtures(QStringLiteral(QUORVEL_FIXTURES));
    // Sorted by name so that the order of sections doesn't depend on the file system. A new .bas
    // fixture adds a section under both definitions and needs a new recording.
    for (const QString& name : fixtures.entryList({QStringLiteral("*.bas")}, QDir::Files, QDir::Name))
        documents.emplace_back(name.toStdString(), readFile(fixtures.filePath(name)));
    documents.emplace_back("generated", DocumentGenerator(GeneratedSeed).document(GeneratedLines));

    // One recorder serves all documents, so a look has the same number everywhere; its table is
    // complete only after the last document and therefore comes at the end.
    Recorder recorder;
    std::vector<std::string> lines;
    for (const auto& [definitionName, definition] : definitions)
        for (const auto& [documentName, text] : documents)
            record(definitionName + " " + documentName, *definition, text, recorder, lines);
    lines.push_back("== looks");
    for (const std::string& row : recorder.table())
        lines.push_back(row);
    return lines;
}

// A missing file gives an empty list, which the test reports as having no recording rather than as
// a difference in every line.
std::vector<std::string> readGolden()
{
    QFile file(GoldenPath);
    std::vector<std::string> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    std::istringstream in(file.readAll().toStdString());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(HighlightGolden, WholeDocumentsHighlightAsRecorded)
{
    const std::vector<std::string> current = currentRecording();
    // Only the variable's presence counts: setting it to 0 records as well.
    if (std::getenv("QUORVEL_WRITE_GOLDEN") != nullptr) {
        QFile file(GoldenPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const std::string& line : current)
            file.write((line + "\n").c_str());
        // Ends the test here as skipped, so a recording run is never taken for a passed
        // comparison.
        GTEST_SKIP() << "recorded " << current.size() << " lines into " << GoldenPath.toStdString();
    }
    const std::vector<std::string> golden = readGolden();
    ASSERT_FALSE(golden.empty()) << "no recording at " << GoldenPath.toStdString();
    std::string section;
    int reported = 0;
    // Lines are compared by position up to the longer list, with "<nothing>" for the side that has
    // ended. One added line therefore makes the ones after it differ too, and the limit of ten
    // keeps the report readable.
    for (std::size_t i = 0; i < std::max(current.size(), golden.size()) && reported < 10; ++i) {
        const std::string want = i < golden.size() ? golden[i] : "<nothing>";
        const std::string got = i < current.size() ? current[i] : "<nothing>";
        if (want.rfind("== ", 0) == 0)
            section = want;
        if (want != got) {
            ADD_FAILURE() << section << "\n  recorded: " << want << "\n  now:      " << got;
            ++reported;
        }
    }
    // Reports a difference in length even when the loop stopped at ten before reaching the end.
    EXPECT_EQ(current.size(), golden.size());
}
