#include "platform/XmlDocument.h"

#include "platform/TextConvert.h"
#include "platform/XmlDocumentState.h"

#include <QDomProcessingInstruction>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <utility>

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
    case QDomNode::TextNode: {
        // A parser turns a literal CR into LF, so a CR of the text is written as a reference.
        const QStringList pieces = node.nodeValue().split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                writer.writeEntityReference(QStringLiteral("#13"));
            if (!pieces[i].isEmpty())
                writer.writeCharacters(pieces[i]);
        }
        break;
    }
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

// Where the first element deeper than maxDepth starts, or nothing. Read as the DOM reads (without
// namespaces), so a text that is not well-formed before such an element is one the DOM refuses
// too, with its reason.
std::optional<std::pair<qint64, qint64>> tooDeep(const QString& text, int maxDepth)
{
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return std::pair(reader.lineNumber(), reader.columnNumber());
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

} // namespace

XmlDocument::XmlDocument() : m_state(std::make_shared<XmlDocumentState>())
{
}

std::optional<XmlDocument> XmlDocument::parse(const std::u32string& text, QString* errorMessage, int maxDepth)
{
    const QString content = TextConvert::toQString(text);
    if (maxDepth != unlimitedDepth) {
        if (const auto where = tooDeep(content, maxDepth)) {
            if (errorMessage != nullptr)
                *errorMessage = QStringLiteral("elements nested deeper than %1 levels (line %2, column %3)")
                                    .arg(maxDepth)
                                    .arg(where->first)
                                    .arg(where->second);
            return std::nullopt;
        }
    }
    auto state = std::make_shared<XmlDocumentState>();
    QString message;
    int line = 0;
    int column = 0;
    if (!state->dom.setContent(content, false, &message, &line, &column)) {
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

XmlNode XmlDocument::createContentNode(const std::u32string& text) const
{
    const QString value = TextConvert::toQString(text);
    // The same test by which parsing drops a text node as white space only.
    if (!value.isEmpty() && value.trimmed().isEmpty())
        return XmlNode(m_state->dom.createCDATASection(value), m_state);
    return XmlNode(m_state->dom.createTextNode(value), m_state);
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
