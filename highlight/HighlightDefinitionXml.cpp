// The syntax-definition file of a HighlightDefinition: reading it and writing it back.

#include "highlight/HighlightDefinition.h"

#include "highlight/PatternCheck.h"
#include "highlight/SyntaxFileFormat.h"
#include "platform/AtomicFile.h"
#include "platform/CaseFold.h"
#include "platform/Exceptions.h"
#include "platform/PlainFileReader.h"
#include "platform/TextConvert.h"
#include "platform/XmlDocument.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace {

bool named(const XmlNode& node, const char32_t* name)
{
    return CaseFold::equals(node.name(), std::u32string(name));
}

// The size of the file that holds the text (UTF-8): a text and its file meet the same bound.
std::size_t utf8Size(const std::u32string& text)
{
    std::size_t size = 0;
    for (const char32_t c : text)
        size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    return size;
}

BlockMarker readBlockMarker(const XmlNode& element)
{
    BlockMarker marker;
    const XmlNode newState = element.getAttributeNode(U"newstate");
    marker.hasNewState = !newState.isNull();
    if (marker.hasNewState)
        marker.newState = newState.value();
    marker.pattern.setPattern(SyntaxFileFormat::elementText(element));
    marker.indent = SyntaxFileFormat::readNumber(element.getAttribute(U"indent"));
    return marker;
}

void addBlockMarker(HighlightDefinition::BlockMarkerTable& table, const std::u32string& condition, BlockMarker marker)
{
    if (table.find(condition) == nullptr)
        table.set(condition, {});
    table.find(condition)->push_back(std::move(marker));
}

void readPlaceholders(HighlightDefinition& definition, const XmlNode& element)
{
    auto placeholder = std::make_shared<HighlightContext>(false, false);
    // It becomes the definition's placeholder context first, so that addContext below does not
    // hand it to itself.
    definition.setPlaceholderContextDef(placeholder);
    placeholder->setEntryRegEx(SyntaxFileFormat::elementText(element));
    placeholder->isPlaceholder = true;
    placeholder->setName(U"Placeholders");
    if (const std::u32string color = element.getAttribute(U"highlightColor"); !color.empty())
        placeholder->setHighlightColor(SyntaxFileFormat::readColor(color));
    if (const std::u32string color = element.getAttribute(U"backgroundColor"); !color.empty())
        placeholder->setBackgroundColor(SyntaxFileFormat::readColor(color));
    placeholder->setBold(SyntaxFileFormat::readStyleFlag(element.getAttribute(U"bold"), placeholder->Bold()));
    placeholder->setItalic(SyntaxFileFormat::readStyleFlag(element.getAttribute(U"italic"), placeholder->Italic()));
    placeholder->setUnderline(
        SyntaxFileFormat::readStyleFlag(element.getAttribute(U"underline"), placeholder->Underline()));
    definition.addContext(placeholder);
}

void readContexts(HighlightDefinition& definition, const XmlNode& element)
{
    definition.setDefaultColor(SyntaxFileFormat::readColor(element.getAttribute(U"defaultColor")));
    definition.setCaseSensitive(HighlightDefinition::YN2Bool(element.getAttribute(U"caseSensitive")));
    for (int i = 0; i < element.childCount(); ++i) {
        const XmlNode child = element.child(i);
        // Every element is a context whatever its name; a comment or stray text is no context.
        if (!child.isElement())
            continue;
        auto context = std::make_shared<HighlightContext>(definition.CaseSensitive(), true);
        context->LoadFromXmlNode(child);
        definition.addContext(context);
    }
}

// Adds what the document describes to the definition; raises on anything it cannot read.
void readDefinition(HighlightDefinition& definition, const XmlDocument& document)
{
    const XmlNode root = document.firstChild();
    if (!named(root, U"highlightDefinition"))
        throw QuorvelException("The first node is not highlightDefinition");
    if (SyntaxFileFormat::readNumber(root.getAttribute(U"version")) > 1.3)
        throw QuorvelException("The syntax definition is of a later version");

    for (int i = 0; i < root.childCount(); ++i) {
        const XmlNode child = root.child(i);
        if (named(child, U"name")) {
            definition.setName(SyntaxFileFormat::elementText(child));
        } else if (named(child, U"blockStartMarker")) {
            addBlockMarker(definition.blockStartDef(), child.getAttribute(U"condition"), readBlockMarker(child));
        } else if (named(child, U"blockEndMarker")) {
            BlockMarker marker = readBlockMarker(child);
            marker.indent = 0; // an end marker gives no indent step
            addBlockMarker(definition.blockEndDef(), child.getAttribute(U"condition"), std::move(marker));
        } else if (named(child, U"lineContinuationMarker")) {
            LineContinuationMarker marker;
            marker.pattern.setPattern(SyntaxFileFormat::elementText(child));
            marker.indent = SyntaxFileFormat::readNumber(child.getAttribute(U"indent"));
            definition.lineContinuationDef().push_back(std::move(marker));
        } else if (named(child, U"symbols")) {
            for (int k = 0; k < child.childCount(); ++k) {
                const XmlNode symbol = child.child(k);
                if (!named(symbol, U"symbol"))
                    continue;
                auto kind = std::make_shared<SymbolsDefinition>();
                kind->loadFromXmlNode(symbol);
                definition.addSymbol(kind);
            }
        } else if (named(child, U"placeholders")) {
            readPlaceholders(definition, child);
        } else if (named(child, U"contexts")) {
            readContexts(definition, child);
        }
    }
}

void appendBlockMarkers(XmlNode& root, const HighlightDefinition::BlockMarkerTable& table, const char32_t* elementName,
                        bool withIndent)
{
    for (std::size_t k = 0; k < table.count(); ++k) {
        const std::u32string& condition = table.keyAt(k);
        for (const BlockMarker& marker : table.valueAt(k)) {
            XmlNode element = SyntaxFileFormat::appendTextElement(root, elementName, marker.pattern.pattern());
            if (!condition.empty())
                element.setAttribute(U"condition", condition);
            if (withIndent)
                element.setAttribute(U"indent", SyntaxFileFormat::writeWholeNumber(marker.indent));
            if (marker.hasNewState)
                element.setAttribute(U"newstate", marker.newState);
            SyntaxFileFormat::IndentNode(element, 1, false);
        }
    }
}

void appendPlaceholders(XmlNode& root, const HighlightContext& placeholder)
{
    XmlNode element = SyntaxFileFormat::appendTextElement(root, U"placeholders", placeholder.EntryRegEx());
    element.setAttribute(U"highlightColor", SyntaxFileFormat::writeColor(placeholder.HighlightColor()));
    if (placeholder.HasBackgroundColor())
        element.setAttribute(U"backgroundColor", SyntaxFileFormat::writeColor(placeholder.BackgroundColor()));
    if (placeholder.Bold())
        element.setAttribute(U"bold", U"true");
    if (placeholder.Italic())
        element.setAttribute(U"italic", U"true");
    if (placeholder.Underline())
        element.setAttribute(U"underline", U"true");
    SyntaxFileFormat::IndentNode(element, 1, false);
}

// The reader hands a placeholder context only to the contexts that come after it, and makes each
// context with the letter case of the "contexts" element around it; the definition takes the case
// of the last such element. So the contexts and placeholders are written in the order the
// definition holds them, a new "contexts" element starting after a placeholder and wherever the
// letter case changes, and the last one carries the definition's own case. A file written so
// reads back into a definition that highlights as this one does.
void appendContexts(XmlNode& root, const std::vector<std::shared_ptr<HighlightContext>>& contexts,
                    const std::shared_ptr<HighlightContext>& placeholder, Color defaultColor, bool caseSensitive)
{
    // A placeholder context given to the definition but never added to it (only code does that)
    // reaches every context the file holds.
    if (placeholder && std::find(contexts.begin(), contexts.end(), placeholder) == contexts.end())
        appendPlaceholders(root, *placeholder);

    std::optional<XmlNode> group;
    bool groupCaseSensitive = false;
    auto closeGroup = [&] {
        if (group)
            SyntaxFileFormat::IndentNode(*group, 1, true);
        group.reset();
    };
    auto openGroup = [&](bool sensitive) {
        closeGroup();
        group = root.appendChild(root.ownerDocument().createElement(U"contexts"));
        group->setAttribute(U"defaultColor", SyntaxFileFormat::writeColor(defaultColor));
        group->setAttribute(U"caseSensitive", HighlightDefinition::bool2YN(sensitive));
        groupCaseSensitive = sensitive;
    };
    for (const auto& context : contexts) {
        // The built-in white-space context is made again by the reader.
        if (CaseFold::equals(context->Name(), HighlightContext::WhitespaceName))
            continue;
        if (context->isPlaceholder) {
            closeGroup();
            appendPlaceholders(root, *context);
            continue;
        }
        if (!group || groupCaseSensitive != context->caseSensitive())
            openGroup(context->caseSensitive());
        context->appendToXMLNode(*group, 2);
    }
    if (!group || groupCaseSensitive != caseSensitive)
        openGroup(caseSensitive);
    closeGroup();
}

} // namespace

bool HighlightDefinition::LoadFromXml(const QString& filePath)
{
    if (filePath.isEmpty())
        return false;
    // A larger file is refused by its length, unread. What is no plain file (a FIFO, a device) is
    // refused as an unreadable file is.
    const std::optional<QByteArray> bytes = PlainFileReader::read(filePath, maximumFileSize);
    if (!bytes)
        return false;
    return LoadFromXml(TextConvert::toU32(QString::fromUtf8(*bytes)));
}

bool HighlightDefinition::LoadFromXml(const std::u32string& text)
{
    if (utf8Size(text) > std::size_t(maximumFileSize))
        return false;
    // The text is read into a copy, so that a text refused half-way leaves this definition as it
    // was; what a definition already holds is kept and added to.
    HighlightDefinition staged(*this);
    try {
        const std::optional<XmlDocument> document = XmlDocument::parse(text, nullptr, maximumNesting);
        if (!document)
            return false;
        readDefinition(staged, *document);
        // A pattern that cannot be searched is refused here like any other fault of the file,
        // not met by the first line that is highlighted.
        PatternCheck::check(staged);
    } catch (const std::exception&) {
        return false;
    }
    *this = std::move(staged);
    return true;
}

std::u32string HighlightDefinition::ToXML() const
{
    XmlDocument document;
    XmlNode root = document.appendChild(document.createElement(U"highlightDefinition"));
    root.setAttribute(U"version", U"1.3");

    // The reader refuses an empty "name" element, so an empty name is left out: reading the
    // file back gives the empty name all the same.
    if (!_name.empty()) {
        XmlNode name = SyntaxFileFormat::appendTextElement(root, U"name", _name);
        SyntaxFileFormat::IndentNode(name, 1, false);
    }

    appendBlockMarkers(root, mBlockStartDef, U"blockStartMarker", true);
    appendBlockMarkers(root, mBlockEndDef, U"blockEndMarker", false);
    for (const LineContinuationMarker& marker : mLineContinuationDef) {
        XmlNode element = SyntaxFileFormat::appendTextElement(root, U"lineContinuationMarker", marker.pattern.pattern());
        element.setAttribute(U"indent", SyntaxFileFormat::writeWholeNumber(marker.indent));
        SyntaxFileFormat::IndentNode(element, 1, false);
    }

    XmlNode symbols = root.appendChild(document.createElement(U"symbols"));
    for (const auto& kind : mSymbols)
        kind->appendToXMLNode(symbols, 2);
    SyntaxFileFormat::IndentNode(symbols, 1, true);

    appendContexts(root, mSubContexts, mPlaceholderContextDef, _defaultColor, _caseSensitive);

    SyntaxFileFormat::IndentNode(root, 0, true);
    return document.toString();
}

bool HighlightDefinition::SaveAsXml(const QString& filePath) const
{
    if (filePath.isEmpty())
        return false;
    try {
        // Saved as a document is (AtomicFile): a failed save leaves the old file whole where a new
        // file can stand in for it.
        return AtomicFile::write(filePath, QByteArray::fromStdString(TextConvert::toUtf8(ToXML())));
    } catch (const std::exception&) {
        return false;
    }
}

std::u32string HighlightDefinition::ColorToText(Color color)
{
    return SyntaxFileFormat::writeColor(color).substr(1);
}

bool HighlightDefinition::YN2Bool(const std::u32string& value)
{
    return CaseFold::equals(value, std::u32string(U"yes"));
}

std::u32string HighlightDefinition::bool2YN(bool value)
{
    return value ? U"yes" : U"no";
}
