// Builds the reference help's property list from its readable source in help/reference/ and
// writes it as a C++ source that the program compiles in (and, when asked, as the plain text).
// Run by the build (CMakeLists.txt); standard library only, so it needs nothing the build lacks.
//
//   HelpReferenceGenerator <reference folder> <output .cpp> [<output .plist>]
//
// The source: Documentation.txt (one entry); Events.txt, Functions.txt and Statements.txt (entries
// headed "## name"); one file per class, in the same form, in the four class folders. The output:
// XML 1.0 in UTF-8, CR line breaks, tab indentation, the standard property-list document type,
// the keys of every dict in ascending character-code order (byte order of UTF-8 is code-point
// order). Any breach of the source's structure stops the build with the file and line at fault.
//
// Kept out of the program's sources (.cxx): CMakeLists.txt builds it as a tool of its own.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const documentationFile = "Documentation.txt";
const char* const entryFiles[] = {"Events.txt", "Functions.txt", "Statements.txt"};
const char* const classFolders[] = {"GUI Classes", "Graphics Classes", "Sensor and Comm Classes", "System Classes"};
const char* const overviewName = "Overview";
const char* const headerMark = "## ";
// Type words that the first line of an entry writes in upper case after AS.
const char* const typeWords[] = {"INTEGER", "DOUBLE", "STRING", "LONG", "SINGLE", "BOOLEAN", "BYTE", "VARIANT", "OBJECT"};

// Carries the finished message from fail to main, which prints it and ends with 1. It is no
// std::exception, so a handler has to name this type.
struct Breach {
    std::string message;
};

[[noreturn]] void fail(const fs::path& file, int line, const std::string& what)
{
    std::ostringstream text;
    text << file.string();
    if (line > 0)
        text << ":" << line;
    text << ": " << what;
    throw Breach{text.str()};
}

// A group (dict) or an entry (string).
struct Node {
    std::string text; // an entry's text, lines joined by LF
    // The map's order is the output's key order. std::string compares its bytes as unsigned
    // values, so names beyond ASCII sort after ASCII ones, and the order in which files are found
    // has no effect.
    std::map<std::string, std::unique_ptr<Node>> children;
    bool isGroup = false;
};

// Read in binary, so line breaks reach splitLines unchanged.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path, 0, "cannot be read");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A search with rfind from position 0 can only match at the start; the whole file uses it as
    // "begins with". The byte order mark has to go, or a header on the first line would not be
    // recognised.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        bytes.erase(0, 3);
    return bytes;
}

// Checks UTF-8 and the characters XML 1.0 allows; answers the line of the first fault or 0.
int badCharacterLine(const std::string& bytes)
{
    int line = 1;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n')
            ++line;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return line;
            ++i;
            continue;
        }
        // The number of bytes that follow the lead byte, or -1 for one that cannot lead: 0x80 to
        // 0xBF are follow bytes, 0xC0 and 0xC1 could only start overlong forms, and anything above
        // 0xF4 lies beyond U+10FFFF.
        const int extra = c >= 0xF0 ? (c <= 0xF4 ? 3 : -1) : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
        // The last follow byte sits at i + extra, so this also catches a sequence cut off by the
        // end of the file before the loop below reads it.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size())
            return line;
        // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 follow
        // bytes. C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
        char32_t code = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto follow = static_cast<unsigned char>(bytes[i + k]);
            if ((follow & 0xC0) != 0x80)
                return line;
            code = (code << 6) | (follow & 0x3F);
        }
        // The smallest code that needs each length. E0 80 80 decodes to 0, below 0x800, and is
        // refused as overlong; surrogates and the two noncharacters are refused because XML
        // excludes them.
        const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE
            || code == 0xFFFF)
            return line;
        i += 1 + extra;
    }
    return 0;
}

// Takes CR, LF and CR LF each as one break, so the source may use any of them: "a", CR LF, LF, "b"
// gives "a", "" and "b". The lines hold no break characters themselves.
std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += bytes[i];
        }
    }
    // Text after the last break is a line of its own; a file that ends with a break gets no extra
    // empty line.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool isBlank(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

std::string trimRight(std::string text)
{
    // On a blank text the search gives npos, and npos + 1 wraps to 0, so everything is erased.
    text.erase(text.find_last_not_of(" \t") + 1);
    return text;
}

bool isWordChar(char c)
{
    // Bytes from 0x80 up count as word characters, which keeps a multi-byte letter in one word.
    // The cast is needed because isalnum is undefined for negative values.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// The words of a line (runs of letters, digits and underscores) with their offsets.
std::vector<std::pair<std::size_t, std::string>> wordsOf(const std::string& line)
{
    std::vector<std::pair<std::size_t, std::string>> words;
    for (std::size_t i = 0; i < line.size();) {
        if (!isWordChar(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && isWordChar(line[end]))
            ++end;
        words.emplace_back(i, line.substr(i, end - i));
        i = end;
    }
    return words;
}

// Works byte by byte; in the default C locale, which this program keeps, only a to z change.
std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// AS and the type word after it are written in upper case in a syntax summary.
void checkSummaryCase(const fs::path& file, int line, const std::string& summary)
{
    const auto words = wordsOf(summary);
    for (std::size_t k = 0; k < words.size(); ++k) {
        // Finds AS in any letter case, so that a wrongly written "As" is seen at all and then
        // reported.
        if (upper(words[k].second) != "AS")
            continue;
        if (words[k].second != "AS")
            fail(file, line, "the syntax summary writes \"" + words[k].second + "\" for AS: \"" + summary + "\"");
        // An AS at the very end has no type word to check.
        if (k + 1 == words.size())
            continue;
        const std::string& type = words[k + 1].second;
        // Only the listed words are held to upper case: "integer" matches INTEGER when raised and
        // fails, while a class name matches none of them and may be written in mixed case.
        for (const char* typeWord : typeWords) {
            if (upper(type) == typeWord && type != typeWord)
                fail(file, line, "the type word \"" + type + "\" is not in upper case: \"" + summary + "\"");
        }
    }
}

// A member's or an event's summary: SUB or FUNCTION, the name (a class may prefix it), the
// parameters in parentheses each with AS and its type, and for a FUNCTION AS and the result type.
void checkDeclaration(const fs::path& file, int line, const std::string& name, const std::string& summary)
{
    const bool isSub = summary.rfind("SUB ", 0) == 0;
    const bool isFunction = summary.rfind("FUNCTION ", 0) == 0;
    if (!isSub && !isFunction)
        fail(file, line, "the first line of \"" + name + "\" does not begin with SUB or FUNCTION: \"" + summary + "\"");
    // The first opening and the last closing parenthesis, so that brackets belonging to a
    // parameter, as in "values() AS INTEGER", stay inside the list.
    const std::size_t open = summary.find('(');
    const std::size_t close = summary.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        fail(file, line, "the declaration of \"" + name + "\" has no parameter list in parentheses: \"" + summary + "\"");
    // The lengths of "SUB " and "FUNCTION ", each with its space.
    const std::size_t nameStart = isSub ? 4 : 9;
    std::string declared = trimRight(summary.substr(nameStart, open - nameStart));
    declared.erase(0, declared.find_first_not_of(' '));
    // Only the part after the last dot has to match the entry: "SUB Timer.Action()" declares
    // "Timer.Action" and fits an entry named "Action". The comparison respects letter case.
    const std::size_t dot = declared.rfind('.');
    if ((dot == std::string::npos ? declared : declared.substr(dot + 1)) != name)
        fail(file, line, "the declaration names \"" + declared + "\", not the entry \"" + name + "\"");
    // Each parameter, split at commas outside brackets, carries AS and its type.
    int depth = 0;
    std::string parameter;
    // Passes over a blank piece, which is what an empty list "()" yields, and one with "...",
    // which stands without a type.
    auto checkParameter = [&](std::string piece) {
        if (isBlank(piece) || piece.find("...") != std::string::npos)
            return;
        piece = trimRight(piece.substr(piece.find_first_not_of(" \t")));
        const auto words = wordsOf(piece);
        if (std::none_of(words.begin(), words.end(), [](const auto& w) { return w.second == "AS"; }))
            fail(file, line, "the parameter \"" + piece + "\" of \"" + name + "\" has no type after AS");
    };
    // In "grid(,) AS INTEGER, name AS STRING" the first comma is met at depth 1 and stays in its
    // parameter; the second is met at depth 0 and ends it. The outer parentheses are outside the
    // range, so the depth starts at 0.
    for (std::size_t i = open + 1; i < close; ++i) {
        const char c = summary[i];
        if (c == '(' || c == '[')
            ++depth;
        else if (c == ')' || c == ']')
            --depth;
        if (c == ',' && depth == 0) {
            checkParameter(parameter);
            parameter.clear();
        } else {
            parameter += c;
        }
    }
    // No comma follows the last parameter, so it is checked here.
    checkParameter(parameter);
    if (isFunction) {
        // At least two words are needed after the list: AS, then the start of the type.
        const auto words = wordsOf(summary.substr(close + 1));
        if (words.size() < 2 || words[0].second != "AS")
            fail(file, line, "the FUNCTION \"" + name + "\" gives no result type after AS: \"" + summary + "\"");
    }
}

// How strictly entryText checks: Documentation must merely not be empty, Statement adds the
// summary's layout and letter case, and Declaration adds the checks of checkDeclaration.
enum class EntryKind { Documentation, Statement, Declaration };

// One entry's lines, blank lines at both ends removed, checked and joined.
std::string entryText(const fs::path& file, int firstLine, const std::string& name, std::vector<std::string> lines,
                      EntryKind kind)
{
    // firstLine moves along with each line removed, so that later messages point at the summary
    // itself. The lines are a copy, and the caller's stay as they were.
    while (!lines.empty() && isBlank(lines.front())) {
        lines.erase(lines.begin());
        ++firstLine;
    }
    while (!lines.empty() && isBlank(lines.back()))
        lines.pop_back();
    if (lines.empty())
        fail(file, firstLine, "the entry \"" + name + "\" is empty");
    // An Overview is free text, exempt from the summary rules under every kind.
    if (kind != EntryKind::Documentation && name != overviewName) {
        // With blank ends already removed, three lines and a blank second one mean that the last
        // line is real description. HelpWin::UpdateData relies on a similar shape: it colours the
        // syntax words of the first line only from three lines up.
        if (lines.size() < 3 || !isBlank(lines[1]))
            fail(file, firstLine,
                 "the entry \"" + name + "\" needs its syntax summary, a blank second line and a description");
        checkSummaryCase(file, firstLine, lines[0]);
        if (kind == EntryKind::Declaration)
            checkDeclaration(file, firstLine, name, lines[0]);
    }
    // Joined by LF without trailing spaces or tabs, so a blank line inside the entry becomes an
    // empty one. The LF turns into CR later, in escaped.
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += '\n';
        text += trimRight(lines[i]);
    }
    return text;
}

std::unique_ptr<Node> entryNode(std::string text)
{
    auto node = std::make_unique<Node>();
    node->text = std::move(text);
    return node;
}

// A file of "## name" entries as a group; mustHaveOverview for Events and every class.
std::unique_ptr<Node> readEntries(const fs::path& file, EntryKind kind, bool mustHaveOverview)
{
    const std::string bytes = readFile(file);
    // Checked before anything is split or copied, because the later steps pass bytes beyond ASCII
    // on without looking at them.
    if (const int line = badCharacterLine(bytes))
        fail(file, line, "holds a byte sequence that is not UTF-8 or a character XML does not allow");
    const std::vector<std::string> lines = splitLines(bytes);
    auto group = std::make_unique<Node>();
    group->isGroup = true;
    std::string name;
    int headerLine = 0;
    std::vector<std::string> body;
    // Stores the entry read so far. It runs at each new header and once more after the loop, since
    // no header follows the last entry; before the first header headerLine is 0 and there is
    // nothing to store.
    auto finish = [&]() {
        if (headerLine == 0)
            return;
        // Tested first, as the assignment below would silently replace the earlier entry.
        if (group->children.count(name))
            fail(file, headerLine, "the entry \"" + name + "\" is given twice");
        // The body starts on the line after its header, hence the 1 added.
        group->children[name] = entryNode(entryText(file, headerLine + 1, name, body, kind));
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        const std::string& line = lines[i];
        // Any line that begins with "##" has to be a proper header. "##Name" or "### Name"
        // therefore stops the run and does not slip into the entry above as text.
        if (line.rfind("##", 0) == 0) {
            if (line.rfind(headerMark, 0) != 0 || isBlank(line.substr(3)))
                fail(file, lineNumber, "a header needs \"## \" and a name");
            finish();
            // Trailing blanks and leading spaces are dropped, so "##  Name " and "## Name" are the
            // same entry and count as a duplicate.
            name = trimRight(line.substr(3));
            name.erase(0, name.find_first_not_of(' '));
            headerLine = lineNumber;
            body.clear();
        } else if (headerLine == 0) {
            if (!isBlank(line))
                fail(file, lineNumber, "text before the first \"## \" header");
        } else {
            body.push_back(line);
        }
    }
    finish();
    if (group->children.empty())
        fail(file, 0, "holds no entry");
    if (mustHaveOverview && !group->children.count(overviewName))
        fail(file, 0, "has no \"## Overview\" entry");
    return group;
}

// One folder becomes a group of classes, each named by its file without ".txt" and itself a group
// of entries. Every class file is checked as declarations and needs an Overview.
std::unique_ptr<Node> readClasses(const fs::path& folder)
{
    auto category = std::make_unique<Node>();
    category->isGroup = true;
    for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
        const std::string fileName = item.path().filename().string();
        // Hidden files, such as those a file manager leaves behind, are passed over; anything else
        // that is no .txt file stops the run.
        if (fileName.rfind('.', 0) == 0)
            continue;
        if (!item.is_regular_file() || item.path().extension() != ".txt" || item.path().stem().empty())
            fail(item.path(), 0, "is no class file (a class file is named \"<Class>.txt\")");
        category->children[item.path().stem().string()] =
            readEntries(item.path(), EntryKind::Declaration, true);
    }
    if (category->children.empty())
        fail(folder, 0, "holds no class");
    return category;
}

std::unique_ptr<Node> readReference(const fs::path& folder)
{
    auto top = std::make_unique<Node>();
    top->isGroup = true;
    // The names allowed at the top level. A misspelt or extra file is reported, where it would
    // otherwise be left out of the help without notice.
    std::set<std::string> known{documentationFile};
    known.insert(std::begin(entryFiles), std::end(entryFiles));
    known.insert(std::begin(classFolders), std::end(classFolders));
    // A folder that does not exist skips this check and is reported below through its missing
    // Documentation.txt.
    if (fs::is_directory(folder)) {
        for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
            const std::string fileName = item.path().filename().string();
            if (fileName.rfind('.', 0) != 0 && !known.count(fileName))
                fail(item.path(), 0, "is not one of the reference's categories");
        }
    }
    // One documentation file, three entry files and four class folders make the 8.
    auto missing = [](const fs::path& path) { fail(path, 0, "is missing: the reference has 8 categories"); };
    const fs::path documentation = folder / documentationFile;
    if (fs::is_regular_file(documentation)) {
        const std::string bytes = readFile(documentation);
        if (const int line = badCharacterLine(bytes))
            fail(documentation, line, "holds a byte sequence that is not UTF-8 or a character XML does not allow");
        const std::vector<std::string> lines = splitLines(bytes);
        // A header here would end up as plain text in the one entry, so it is refused.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind(headerMark, 0) == 0)
                fail(documentation, static_cast<int>(i) + 1, "is one entry and has no \"## \" headers");
        }
        top->children["Documentation"] = entryNode(entryText(documentation, 1, "Documentation", lines,
                                                             EntryKind::Documentation));
    } else {
        missing(documentation);
    }
    for (const char* file : entryFiles) {
        const fs::path path = folder / file;
        // "Events.txt" gives "Events", which is both the key in the output and the choice of
        // checks: events are declarations and need an Overview, while functions and statements get
        // the summary checks alone.
        const std::string category = fs::path(file).stem().string();
        if (fs::is_regular_file(path))
            top->children[category] = readEntries(path, category == "Events" ? EntryKind::Declaration
                                                                             : EntryKind::Statement,
                                                  category == "Events");
        else
            missing(path);
    }
    for (const char* name : classFolders) {
        const fs::path path = folder / name;
        if (fs::is_directory(path))
            top->children[name] = readClasses(path);
        else
            missing(path);
    }
    return top;
}

// Goes through the source once, character by character, so the & of an entity just written is not
// escaped again. Quotes may stay, as the result is used only between tags and never in an
// attribute.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // The single place where the entries' LF becomes the list's CR; splitLines has already
        // removed any CR of the source.
        case '\n': out += '\r'; break;
        default: out += c;
        }
    }
    return out;
}

// Calls itself for each group, one tab deeper: the top dict is at depth 0, a category at 1 and a
// class at 2. Keys and their values stand one tab further in than their dict.
void writeDict(std::string& out, const Node& dict, int depth)
{
    const std::string indent(depth, '\t');
    out += indent + "<dict>\r";
    for (const auto& [key, child] : dict.children) {
        out += indent + "\t<key>" + escaped(key) + "</key>\r";
        if (child->isGroup)
            writeDict(out, *child, depth + 1);
        else
            out += indent + "\t<string>" + escaped(child->text) + "</string>\r";
    }
    out += indent + "</dict>\r";
}

std::string propertyList(const Node& top)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r"
                      "<plist version=\"1.0\">\r";
    writeDict(out, top, 0);
    out += "</plist>\r";
    return out;
}

// The text as C++ string literals, one line of the list per literal line; bytes beyond ASCII
// and the CR line breaks as octal escapes, which cannot run into the digits after them.
std::string cppSource(const std::string& plist)
{
    std::string out = "// Generated at build time by help/tools/HelpReferenceGenerator.cxx from help/reference/.\n"
                      "#include \"help/HelpModule.h\"\n\n"
                      "namespace {\n"
                      "const char propertyListText[] =\n\"";
    for (const char c : plist) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            // Ends the literal after each CR and opens another on a new line; the compiler joins
            // adjacent literals into one array. The list's final CR leaves an empty literal open,
            // which the closing quote below completes.
            out += "\\r\"\n\"";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte >= 0x80 || byte < 0x20) {
            // Always three digits, the most an octal escape takes: the bytes C3 A9 become
            // \303\251. That is four characters and the terminating zero, which fit the buffer.
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            out += octal;
        } else if (c == '?') {
            out += "\\?"; // no trigraphs
        } else {
            out += c;
        }
    }
    // The generated function wraps the array without copying it, which works because the array
    // lives as long as the program. Subtracting 1 from sizeof leaves out the literal's terminating
    // zero.
    out += "\";\n}\n\n"
           "QByteArray HelpModule::referenceText()\n{\n"
           "    return QByteArray::fromRawData(propertyListText, sizeof propertyListText - 1);\n}\n";
    return out;
}

// Writes only when the content changes, so that an unchanged reference recompiles nothing.
void writeIfChanged(const fs::path& path, const std::string& content)
{
    {
        // The inner block closes the input stream before the same path is opened for writing. A
        // file that does not exist yet fails the test and is written.
        std::ifstream in(path, std::ios::binary);
        if (in && std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) == content)
            return;
    }
    // A bare file name has no parent path, and there is then no folder to create.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        fail(path, 0, "cannot be written");
}

} // namespace

// Ends with 2 for a wrong call, 1 for a fault in the source or the file system, and 0 on success,
// so a build step can stop on anything but 0.
int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() < 2 || arguments.size() > 3) {
        std::fprintf(stderr, "usage: %s <reference folder> <output.cpp> [<output.plist>]\n", argv[0]);
        return 2;
    }
    try {
        // The whole reference is read and checked before the first output is touched, so a breach
        // in it leaves the earlier outputs as they were.
        const std::unique_ptr<Node> top = readReference(arguments[0]);
        const std::string plist = propertyList(*top);
        // Both outputs come from the same list, so the compiled text and the optional plain one
        // agree.
        writeIfChanged(arguments[1], cppSource(plist));
        if (arguments.size() == 3)
            writeIfChanged(arguments[2], plist);
    } catch (const Breach& breach) {
        std::fprintf(stderr, "error: the reference help's source: %s\n", breach.message.c_str());
        return 1;
    } catch (const fs::filesystem_error& error) {
        // Raised by the standard library itself, for example when a folder cannot be listed or
        // created.
        std::fprintf(stderr, "error: the reference help's source: %s\n", error.what());
        return 1;
    }
    return 0;
}
