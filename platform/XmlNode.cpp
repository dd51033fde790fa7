/*
 * Wraps one Qt DOM node together with the shared state of its document, converting text between
 * UTF-32 and Qt's strings. Access to the node is guarded by checked(), which throws on an absent
 * handle, and the nodes handed back are new handles sharing the same state. Child counts and
 * indexes both allow for hiddenLeadingChildren(), so they agree with each other. Attribute writes
 * also go into the state's order record.
 */
#include "platform/XmlNode.h"

#include "platform/Exceptions.h"
#include "platform/TextConvert.h"
#include "platform/XmlDocument.h"
#include "platform/XmlDocumentState.h"

#include <QDomElement>
#include <QDomProcessingInstruction>
#include <string>
#include <utility>

XmlNode::XmlNode(QDomNode node, std::shared_ptr<XmlDocumentState> document)
    : m_node(std::move(node)), m_document(std::move(document))
{
}

const QDomNode& XmlNode::checked() const
{
    if (m_node.isNull())
        throw NilObjectException("XML node is nil");
    return m_node;
}

int XmlNode::hiddenLeadingChildren() const
{
    const QDomNode& node = checked();
    if (!node.isDocument())
        return 0;
    const QDomNode first = node.firstChild();
    return first.isProcessingInstruction() && first.toProcessingInstruction().target() == QLatin1String("xml") ? 1 : 0;
}

bool XmlNode::isElement() const
{
    return checked().isElement();
}

bool XmlNode::isText() const
{
    return checked().isText();
}

bool XmlNode::isComment() const
{
    return checked().isComment();
}

std::u32string XmlNode::name() const
{
    return TextConvert::toU32(checked().nodeName());
}

std::u32string XmlNode::value() const
{
    return TextConvert::toU32(checked().nodeValue());
}

int XmlNode::childCount() const
{
    return checked().childNodes().count() - hiddenLeadingChildren();
}

XmlNode XmlNode::child(int index) const
{
    // For an index of 0 or more, childCount() throws if the node is absent, so m_node needs no
    // check below.
    if (index < 0 || index >= childCount())
        throw OutOfBoundsException("XML child index " + std::to_string(index) + " out of bounds");
    // Where Qt holds a declaration and a root, childCount() is 2 - 1 = 1 and child(0) reads Qt's
    // item 0 + 1, the root.
    return XmlNode(m_node.childNodes().at(index + hiddenLeadingChildren()), m_document);
}

XmlNode XmlNode::firstChild() const
{
    return childCount() > 0 ? child(0) : XmlNode();
}

XmlNode XmlNode::lastChild() const
{
    const int count = childCount();
    return count > 0 ? child(count - 1) : XmlNode();
}

XmlNode XmlNode::parent() const
{
    const QDomNode parentNode = checked().parentNode();
    return parentNode.isNull() ? XmlNode() : XmlNode(parentNode, m_document);
}

XmlDocument XmlNode::ownerDocument() const
{
    checked();
    return XmlDocument(m_document);
}

std::u32string XmlNode::getAttribute(const std::u32string& name) const
{
    // On a node that is no element, toElement() gives a null element, whose attribute() is empty,
    // so nothing throws here.
    return TextConvert::toU32(checked().toElement().attribute(TextConvert::toQString(name)));
}

XmlNode XmlNode::getAttributeNode(const std::u32string& name) const
{
    const QDomAttr attribute = checked().toElement().attributeNode(TextConvert::toQString(name));
    return attribute.isNull() ? XmlNode() : XmlNode(attribute, m_document);
}

void XmlNode::setAttribute(const std::u32string& name, const std::u32string& value)
{
    QDomElement element = checked().toElement();
    if (element.isNull())
        throw QuorvelException("Attributes can only be set on elements");
    const QString qName = TextConvert::toQString(name);
    element.setAttribute(qName, TextConvert::toQString(value));
    // Setting a name again changes its value but keeps its first place in the recorded order.
    m_document->recordAttribute(element, qName);
}

XmlNode XmlNode::appendChild(const XmlNode& child)
{
    QDomNode node = checked();
    // Qt moves a node that already has a parent, and answers a refused child with a null node.
    const QDomNode added = node.appendChild(child.checked());
    if (added.isNull())
        throw QuorvelException("XML node cannot take this child");
    return XmlNode(added, m_document);
}

XmlNode XmlNode::insertBefore(const XmlNode& newChild, const XmlNode& referenceChild)
{
    QDomNode node = checked();
    // referenceChild is passed unchecked: for an absent one Qt inserts newChild as the first
    // child.
    const QDomNode added = node.insertBefore(newChild.checked(), referenceChild.m_node);
    if (added.isNull())
        throw QuorvelException("XML node cannot take this child");
    return XmlNode(added, m_document);
}
