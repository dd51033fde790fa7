// A SymbolsDefinition in the syntax-definition file: one "symbol" element.

#include "highlight/SymbolsDefinition.h"

#include "highlight/SyntaxFileFormat.h"
#include "platform/CaseFold.h"
#include "platform/XmlDocument.h"

// Child names match in any letter case and other children are skipped; each entryRegEx found is
// passed to setEntryRegex in document order.
void SymbolsDefinition::loadFromXmlNode(const XmlNode& node)
{
    setType(node.getAttribute(U"type"));
    for (int i = 0; i < node.childCount(); ++i) {
        const XmlNode child = node.child(i);
        if (CaseFold::equals(child.name(), std::u32string(U"entryRegEx")))
            setEntryRegex(SyntaxFileFormat::elementText(child));
    }
}

void SymbolsDefinition::appendToXMLNode(XmlNode& node, int level) const
{
    XmlNode element = node.appendChild(node.ownerDocument().createElement(U"symbol"));
    element.setAttribute(U"type", mType);
    // An empty pattern gets no element at all, since elementText refuses an entryRegEx without a
    // child.
    if (!mRegex.empty()) {
        XmlNode entry = SyntaxFileFormat::appendTextElement(element, U"entryRegEx", mRegex);
        SyntaxFileFormat::IndentNode(entry, level + 1, false);
    }
    // Runs after the children are in, so the closing indentation lands behind them.
    SyntaxFileFormat::IndentNode(element, level, true);
}
