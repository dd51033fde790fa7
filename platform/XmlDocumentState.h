#pragma once

#include <QDomDocument>
#include <QDomNode>
#include <QString>
#include <QStringList>
#include <unordered_map>

// What the nodes of one XmlDocument share: Qt's document and the order of attributes.
// Qt's DOM keeps attributes in a hash, so their written order would change from run to run;
// the order in which they were set is recorded here, per element.
struct XmlDocumentState {
    QDomDocument dom;
    std::unordered_map<const void*, QStringList> attributeOrder;

    // A key that is the same for every handle of one Qt node.
    static const void* identity(const QDomNode& node);
    void recordAttribute(const QDomNode& element, const QString& name);
    // The element's attribute names: those set through this layer in their order, then the
    // others (from parsed text) by name.
    QStringList orderedAttributes(const QDomNode& element) const;
};
