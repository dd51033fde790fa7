#include "platform/XmlDocumentState.h"

#include <QDomNamedNodeMap>

namespace {

// Qt gives no public identity for a node; its private pointer, which every handle of one node
// shares, is reachable from a class derived from QDomNode.
class NodeIdentity : public QDomNode {
public:
    explicit NodeIdentity(const QDomNode& node) : QDomNode(node) {}
    const void* key() const { return impl; }
};

} // namespace

const void* XmlDocumentState::identity(const QDomNode& node)
{
    return NodeIdentity(node).key();
}

void XmlDocumentState::recordAttribute(const QDomNode& element, const QString& name)
{
    QStringList& names = attributeOrder[identity(element)];
    if (!names.contains(name))
        names.append(name);
}

QStringList XmlDocumentState::orderedAttributes(const QDomNode& element) const
{
    const QDomElement asElement = element.toElement();
    QStringList result;
    if (const auto found = attributeOrder.find(identity(element)); found != attributeOrder.end()) {
        for (const QString& name : found->second) {
            if (asElement.hasAttribute(name))
                result.append(name);
        }
    }
    QStringList others;
    const QDomNamedNodeMap attributes = asElement.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QString name = attributes.item(i).nodeName();
        if (!result.contains(name))
            others.append(name);
    }
    others.sort();
    return result + others;
}
