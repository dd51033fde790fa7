#pragma once

#include "platform/XmlNode.h"

#include <QString>
#include <limits>
#include <memory>
#include <optional>
#include <string>

// An XML document over Qt's DOM with the operations the syntax-definition file needs.
// Parsing keeps no text nodes that hold only white space; writing adds no indentation of its
// own, so the text nodes a writer inserts decide the layout.
class XmlDocument {
public:
    // A new empty document.
    XmlDocument();

    static constexpr int unlimitedDepth = std::numeric_limits<int>::max();

    // The document of a text, or nothing when the text is not well-formed XML (the empty
    // text included) or nests an element deeper than maxDepth (the root element at depth 1).
    // errorMessage, when given, receives the reason. The depth is checked before the document is
    // built and the check stops at the first element too deep: Qt's DOM takes time that grows
    // with the square of the nesting.
    static std::optional<XmlDocument> parse(const std::u32string& text, QString* errorMessage = nullptr,
                                            int maxDepth = unlimitedDepth);

    // The document as a node: its children are the nodes at the top level, the XML
    // declaration excluded.
    XmlNode node() const;
    XmlNode firstChild() const { return node().firstChild(); }
    int childCount() const { return node().childCount(); }
    XmlNode child(int index) const { return node().child(index); }

    XmlNode createElement(const std::u32string& name) const;
    XmlNode createTextNode(const std::u32string& text) const;
    // A node holding an element's text that parsing gives back as the element's first child:
    // a text node, or a CDATA section for text of white space only, which parsing would drop.
    XmlNode createContentNode(const std::u32string& text) const;
    XmlNode appendChild(const XmlNode& child) const { return node().appendChild(child); }

    // The XML declaration (version 1.0, UTF-8) followed by the nodes exactly as they stand.
    std::u32string toString() const;

    bool operator==(const XmlDocument& other) const { return m_state == other.m_state; }

private:
    friend class XmlNode;

    explicit XmlDocument(std::shared_ptr<XmlDocumentState> state) : m_state(std::move(state)) {}

    std::shared_ptr<XmlDocumentState> m_state;
};
