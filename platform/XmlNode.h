#pragma once

#include <QDomNode>
#include <memory>
#include <string>

class XmlDocument;
struct XmlDocumentState;

// One node of an XmlDocument: element, text, comment, attribute or the document itself.
// A value handle: copies refer to the same node. A default-made handle is the absent node;
// every operation on it except isNull raises NilObjectException, as reading through a
// missing node must not pass unnoticed.
class XmlNode {
public:
    XmlNode() = default;

    bool isNull() const { return m_node.isNull(); }
    bool isElement() const;
    bool isText() const;
    bool isComment() const;

    // "#text", "#comment" and "#document" for nodes without a name of their own.
    std::u32string name() const;
    // The text of a text, comment or attribute node; empty for elements and the document.
    std::u32string value() const;

    int childCount() const;
    // Raises OutOfBoundsException for an index outside 0 .. childCount() - 1.
    XmlNode child(int index) const;
    // The absent node when there are no children.
    XmlNode firstChild() const;
    XmlNode lastChild() const;
    // The absent node for the document and for attributes.
    XmlNode parent() const;
    XmlDocument ownerDocument() const;

    // The attribute's value, empty when the element has no such attribute; names match exactly.
    std::u32string getAttribute(const std::u32string& name) const;
    // The attribute node, or the absent node: tells a missing attribute from an empty one.
    XmlNode getAttributeNode(const std::u32string& name) const;
    // Attributes are written in the order in which they were first set.
    void setAttribute(const std::u32string& name, const std::u32string& value);

    // Both return the node that was added.
    XmlNode appendChild(const XmlNode& child);
    XmlNode insertBefore(const XmlNode& newChild, const XmlNode& referenceChild);

    bool operator==(const XmlNode& other) const { return m_node == other.m_node; }

private:
    friend class XmlDocument;
    XmlNode(QDomNode node, std::shared_ptr<XmlDocumentState> document);

    const QDomNode& checked() const;
    // The XML declaration is kept by Qt as the document's first child; it is hidden here so
    // that the root element is the first child of a document that starts with a declaration.
    int hiddenLeadingChildren() const;

    QDomNode m_node;
    // Kept alive by every node handle, so a node outlives the XmlDocument value it came from.
    std::shared_ptr<XmlDocumentState> m_document;
};
