// A HighlightContext in the syntax-definition file: one "highlightContext" element.

#include "highlight/HighlightContext.h"

#include "highlight/SyntaxFileFormat.h"
#include "platform/CaseFold.h"
#include "platform/XmlDocument.h"

namespace {

// Compares under case folding, so an element written StartRegex is still taken for startRegEx.
bool named(const XmlNode& node, const char32_t* name)
{
    return CaseFold::equals(node.name(), std::u32string(name));
}

// The texts of a "keywords" or "regExes" element: every child but comments, whatever its name.
template <typename Add>
void readStrings(const XmlNode& element, Add add)
{
    // A comment between two strings must be passed over, or its text would be added as one more
    // keyword or pattern.
    for (int i = 0; i < element.childCount(); ++i) {
        const XmlNode child = element.child(i);
        if (!child.isComment())
            add(SyntaxFileFormat::elementText(child));
    }
}

// The level is that of the list element itself; its strings sit one level deeper. A list at level
// 3 indents its strings at level 4.
void appendStrings(XmlNode& element, const char32_t* name, const std::vector<std::u32string>& texts, int level)
{
    // No texts means no element at all, so an empty list leaves no trace in the file, and reading
    // it back adds nothing either.
    if (texts.empty())
        return;
    XmlNode list = element.appendChild(element.ownerDocument().createElement(name));
    for (const std::u32string& text : texts) {
        XmlNode string = SyntaxFileFormat::appendTextElement(list, U"string", text);
        SyntaxFileFormat::IndentNode(string, level + 1, false);
    }
    SyntaxFileFormat::IndentNode(list, level, true);
}

} // namespace

// Takes the attributes first, then the children in file order, so keywords, patterns and nested
// contexts are added in the order in which the file lists them.
void HighlightContext::LoadFromXmlNode(const XmlNode& node)
{
    setName(node.getAttribute(U"name"));
    setHighlightColor(SyntaxFileFormat::readColor(node.getAttribute(U"highlightColor")));
    // The background is set only when the attribute has text, which keeps "no background" apart
    // from a colour. appendToXMLNode leaves the attribute out on the matching condition.
    if (const std::u32string background = node.getAttribute(U"backgroundColor"); !background.empty())
        setBackgroundColor(SyntaxFileFormat::readColor(background));
    // The writer puts these three attributes in only when they are true, so a missing one is
    // normal here. The flag's present value is handed along with the attribute text.
    setBold(SyntaxFileFormat::readStyleFlag(node.getAttribute(U"bold"), Bold()));
    setItalic(SyntaxFileFormat::readStyleFlag(node.getAttribute(U"italic"), Italic()));
    setUnderline(SyntaxFileFormat::readStyleFlag(node.getAttribute(U"underline"), Underline()));

    for (int i = 0; i < node.childCount(); ++i) {
        const XmlNode child = node.child(i);
        // An element that matches none of the names, a comment included, falls through the whole
        // chain and is ignored.
        if (named(child, U"startRegEx")) {
            setStartRegEx(SyntaxFileFormat::elementText(child));
        } else if (named(child, U"endRegEx")) {
            setEndRegEx(SyntaxFileFormat::elementText(child));
        } else if (named(child, U"entryRegEx")) {
            setEntryRegEx(SyntaxFileFormat::elementText(child));
        } else if (named(child, U"keywords")) {
            readStrings(child, [this](const std::u32string& word) { addKeyword(word); });
        } else if (named(child, U"regExes")) {
            readStrings(child, [this](const std::u32string& pattern) { addRegEx(pattern); });
        } else if (named(child, U"highlightContext")) {
            // Complete before it is added: its search pattern joins this context's pattern now.
            // One call deeper per level; the file's nesting was bounded before it was parsed
            // (HighlightDefinition::maximumNesting).
            auto nested = std::make_shared<HighlightContext>(caseSensitive(), true);
            // The nested context took its case sensitivity from this one when it was made; no
            // attribute is read for it here.
            nested->LoadFromXmlNode(child);
            addSubContext(nested);
        }
    }
}

// Writes what LoadFromXmlNode reads. The level is the depth of this element, and everything
// directly inside it is indented at level + 1.
void HighlightContext::appendToXMLNode(XmlNode& node, int level) const
{
    XmlNode element = node.appendChild(node.ownerDocument().createElement(U"highlightContext"));
    element.setAttribute(U"name", _name);
    element.setAttribute(U"highlightColor", SyntaxFileFormat::writeColor(HighlightColor()));
    if (HasBackgroundColor())
        element.setAttribute(U"backgroundColor", SyntaxFileFormat::writeColor(BackgroundColor()));
    if (Bold())
        element.setAttribute(U"bold", U"true");
    if (Italic())
        element.setAttribute(U"italic", U"true");
    if (Underline())
        element.setAttribute(U"underline", U"true");

    // A local holds the end pattern so that the table below can point to it just as it points to
    // the two members; it has to outlive the loop.
    const std::u32string endPattern = EndRegEx();
    const std::pair<const char32_t*, const std::u32string*> patterns[] = {
        {U"startRegEx", &mStartRegex}, {U"endRegEx", &endPattern}, {U"entryRegEx", &mEntryRegex}};
    for (const auto& [name, pattern] : patterns) {
        // An unset pattern writes no element.
        if (pattern->empty())
            continue;
        XmlNode child = SyntaxFileFormat::appendTextElement(element, name, *pattern);
        SyntaxFileFormat::IndentNode(child, level + 1, false);
    }

    // With this element at level 2, the list goes to level 3 and its strings to level 4.
    appendStrings(element, U"keywords", mKeywords, level + 1);
    appendStrings(element, U"regExes", mRegexes, level + 1);

    // The built-in white-space context and the placeholder context are made again by the reader.
    for (const auto& sub : mSubContexts) {
        if (CaseFold::equals(sub->Name(), WhitespaceName) || sub->isPlaceholder)
            continue;
        // Nested contexts are written in the order they are held, which is the order in which the
        // reader adds them again.
        sub->appendToXMLNode(element, level + 1);
    }
    SyntaxFileFormat::IndentNode(element, level, true);
}
