/*
 * Turns a short text, one instruction to a line, into a syntax definition in XML. split cuts the
 * input into the recipe and the text after it; the constructor takes each line's first character
 * as its tag and builds a tree of contexts; toXml writes that tree out. While the recipe is read,
 * mNesting holds the indexes that lead from mContexts down to the list new contexts join, and both
 * lastContext and addContext follow it. Lines with an unknown tag, or that do not fit where they
 * stand, are skipped without an error.
 */
#include "DefinitionRecipe.h"

#include "highlight/SyntaxFileFormat.h"
#include "platform/TextConvert.h"
#include "platform/XmlDocument.h"

#include <QFile>
#include <functional>

namespace {

// The newlines are left out. One at the end still gives a last empty line, so "a\n" becomes "a"
// and "", and an empty text gives one empty line.
std::vector<std::u32string> linesOf(const std::u32string& text)
{
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        // With no newline left, find gives npos and min makes it the text's size; start then
        // becomes size + 1, which ends the loop.
        const std::size_t end = std::min(text.find(U'\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Read on the first call and kept for later ones. If the file cannot be opened, the empty string
// is kept as well.
const std::u32string& bundledDefinition()
{
    static const std::u32string text = [] {
        QFile file(QStringLiteral(QUORVEL_SOURCE_DIR "/resources/vuveZIZED.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return std::u32string();
        return TextConvert::toU32(QString::fromUtf8(file.readAll()));
    }();
    return text;
}

} // namespace

void DefinitionRecipe::split(const std::u32string& input, std::u32string& recipe, std::u32string& rest)
{
    const std::u32string separator = U"\n--\n";
    // The separator starts with a newline, which is not there when the input opens with "--", so
    // an empty recipe is recognised here.
    if (input.rfind(U"--\n", 0) == 0) {
        recipe.clear();
        rest = input.substr(3);
        return;
    }
    const std::size_t at = input.find(separator);
    if (at == std::u32string::npos) {
        recipe = input;
        rest.clear();
        return;
    }
    // The first separator counts, later ones stay in rest. "Sa\n--\nb" has it at 2, so the recipe
    // is "Sa" and rest starts at 6 with "b".
    recipe = input.substr(0, at);
    rest = input.substr(at + separator.size());
}

DefinitionRecipe::DefinitionRecipe(const std::u32string& recipe)
{
    for (const std::u32string& line : linesOf(recipe)) {
        if (line.empty())
            continue;
        const char32_t tag = line.front();
        const std::u32string text = line.substr(1);
        switch (tag) {
        case U'V':
            mBundled = true;
            break;
        case U'C':
            mCaseSensitive = true;
            break;
        case U'S':
        // Either tag starts a new context, which the E, K and X lines after it fill.
        case U'M':
            if (!text.empty()) {
                Context context;
                (tag == U'S' ? context.start : context.entry) = text;
                addContext(std::move(context));
            }
            break;
        case U'E':
            if (!text.empty() && !mContexts.empty())
                lastContext().end = text;
            break;
        case U'K':
        case U'X':
            if (text.empty())
                break;
            // Words before the first context get one with neither start nor entry; lastContext
            // needs one to exist.
            if (mContexts.empty())
                addContext(Context());
            (tag == U'K' ? lastContext().keywords : lastContext().regexes).push_back(text);
            break;
        case U'P':
            if (!text.empty()) {
                mPlaceholder = text;
                // The last P line wins, its place before or after the first context included.
                mPlaceholderFirst = mContexts.empty();
            }
            break;
        case U'{':
            if (!mContexts.empty()) {
                std::vector<Context>* list = &mContexts;
                for (const std::size_t i : mNesting)
                    list = &(*list)[i].nested;
                // A second "{" in a row finds an empty list and is ignored, so each index in
                // mNesting names an existing context.
                if (!list->empty())
                    mNesting.push_back(list->size() - 1);
            }
            break;
        case U'}':
            if (!mNesting.empty())
                mNesting.pop_back();
            break;
        default:
            break;
        }
    }
}

// mContexts must not be empty. After "Sa" and "{" mNesting is {0} and the nested list is empty, so
// "Kb" still goes to the context of "Sa".
DefinitionRecipe::Context& DefinitionRecipe::lastContext()
{
    std::vector<Context>* list = &mContexts;
    for (const std::size_t i : mNesting)
        list = &(*list)[i].nested;
    // Right after a "{" the list that new contexts join is still empty: the parent is the last.
    if (list->empty()) {
        list = &mContexts;
        for (std::size_t k = 0; k + 1 < mNesting.size(); ++k)
            list = &(*list)[mNesting[k]].nested;
        return (*list)[mNesting.back()];
    }
    return list->back();
}

void DefinitionRecipe::addContext(Context context)
{
    std::vector<Context>* list = &mContexts;
    for (const std::size_t i : mNesting)
        list = &(*list)[i].nested;
    list->push_back(std::move(context));
}

std::u32string DefinitionRecipe::toXml() const
{
    // One V line outweighs everything else in the recipe.
    if (mBundled)
        return bundledDefinition();

    XmlDocument document;
    XmlNode root = document.appendChild(document.createElement(U"highlightDefinition"));
    root.setAttribute(U"version", U"1.3");

    const auto appendPlaceholder = [&] {
        XmlNode element = SyntaxFileFormat::appendTextElement(root, U"placeholders", mPlaceholder);
        element.setAttribute(U"highlightColor", SyntaxFileFormat::writeColor(kPlaceholderColor));
    };
    if (!mPlaceholder.empty() && mPlaceholderFirst)
        appendPlaceholder();

    XmlNode contexts = root.appendChild(document.createElement(U"contexts"));
    contexts.setAttribute(U"defaultColor", SyntaxFileFormat::writeColor(kDefaultColor));
    contexts.setAttribute(U"caseSensitive", mCaseSensitive ? U"yes" : U"no");
    int count = 0;
    // A std::function, so that it can call itself for nested contexts. The count runs on through
    // the whole tree, parents before their children, which keeps the names c0, c1 and so on
    // unique.
    const std::function<void(XmlNode&, const Context&)> append = [&](XmlNode& parent, const Context& context) {
        XmlNode element = parent.appendChild(document.createElement(U"highlightContext"));
        element.setAttribute(U"name", U"c" + TextConvert::fromUtf8(std::to_string(count)));
        element.setAttribute(U"highlightColor", SyntaxFileFormat::writeColor(contextColor(count)));
        ++count;
        if (!context.start.empty())
            SyntaxFileFormat::appendTextElement(element, U"startRegEx", context.start);
        if (!context.end.empty())
            SyntaxFileFormat::appendTextElement(element, U"endRegEx", context.end);
        if (!context.entry.empty())
            SyntaxFileFormat::appendTextElement(element, U"entryRegEx", context.entry);
        const std::pair<const char32_t*, const std::vector<std::u32string>*> lists[] = {
            {U"keywords", &context.keywords}, {U"regExes", &context.regexes}};
        for (const auto& [name, texts] : lists) {
            if (texts->empty())
                continue;
            XmlNode list = element.appendChild(document.createElement(name));
            for (const std::u32string& text : *texts)
                SyntaxFileFormat::appendTextElement(list, U"string", text);
        }
        for (const Context& nested : context.nested)
            append(element, nested);
    };
    for (const Context& context : mContexts)
        append(contexts, context);

    if (!mPlaceholder.empty() && !mPlaceholderFirst)
        appendPlaceholder();
    return document.toString();
}
