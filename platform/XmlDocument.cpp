#include "platform/XmlDocument.h"

#include "platform/TextConvert.h"
#include "platform/XmlDocumentState.h"

#include <QDomProcessingInstruction>
#include <QXmlStreamWriter>

namespace {

void writeNode(QXmlStreamWriter& writer, const XmlDocumentState& state, const QDomNode& node)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement element = node.toElement();
        writer.writeStartElement(element.tagName());
        for (const QString& name : state.orderedAttributes(element))
            writer.writeAttribute(name, element.attribute(name));
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            writeNode(writer, state, child);
        writer.writeEndElement();
        break;
    }
    case QDomNode::TextNode:
        writer.writeCharacters(node.nodeValue());
        break;
    case QDomNode::CDATASectionNode:
        writer.writeCDATA(node.nodeValue());
        break;
    case QDomNode::CommentNode:
        writer.writeComment(node.nodeValue());
        break;
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction instruction = node.toProcessingInstruction();
        if (instruction.target() != QLatin1String("xml")) // the declaration is written once, first
            writer.writeProcessingInstruction(instruction.target(), instruction.data());
        break;
    }
    default: // entity references, document types and the like are never made by this layer
        break;
    }
}

} // namespace

XmlDocument::XmlDocument() : m_state(std::make_shared<XmlDocumentState>())
{
}

std::optional<XmlDocument> XmlDocument::parse(const std::u32string& text, QString* errorMessage)
{
    auto state = std::make_shared<XmlDocumentState>();
    QString message;
    int line = 0;
    int column = 0;
    if (!state->dom.setContent(TextConvert::toQString(text), false, &message, &line, &column)) {
        if (errorMessage != nullptr)
            *errorMessage = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        return std::nullopt;
    }
    return XmlDocument(std::move(state));
}

XmlNode XmlDocument::node() const
{
    return XmlNode(m_state->dom, m_state);
}

XmlNode XmlDocument::createElement(const std::u32string& name) const
{
    return XmlNode(m_state->dom.createElement(TextConvert::toQString(name)), m_state);
}

XmlNode XmlDocument::createTextNode(const std::u32string& text) const
{
    return XmlNode(m_state->dom.createTextNode(TextConvert::toQString(text)), m_state);
}

std::u32string XmlDocument::toString() const
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(false);
    for (QDomNode child = m_state->dom.firstChild(); !child.isNull(); child = child.nextSibling())
        writeNode(writer, *m_state, child);
    return TextConvert::toU32(text);
}
