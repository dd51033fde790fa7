#pragma once

#include "help/HelpData.h"

#include <QByteArray>
#include <QChar>
#include <memory>

class QDomNode;

// The reference help's data: the property list compiled into the program, and the reader that
// turns it into a tree of HelpData nodes. Main thread only.
class HelpModule {
public:
    HelpModule() = delete;

    // Entry texts end their lines with this, whatever the property list used.
    static constexpr QChar lineEnding{u'\n'};

    // The property list generated from help/reference/ at build time: UTF-8, CR line breaks.
    static QByteArray referenceText();

    // Reads the children of node (a dict) into children of parent: each key makes a node, named by
    // the key's text; the element after it is the key's value, a dict read into the new node or
    // else text that becomes the node's data. Element names match in any letter case. Shapes it
    // does not expect raise nothing: a key without text makes a node without a name and leaves the
    // next element to the loop, a key with nothing after it makes a bare node. Yields once per child.
    static void parseXml(const QDomNode& node, HelpData* parent);

    // The tree of a property list's text: a root without name or parent holding the top dict's
    // children. Anchored on the document element, so that the declaration and the document type
    // are never taken for it. A text that is no XML gives a root without children.
    static std::unique_ptr<HelpData> readTree(const QByteArray& propertyList);
};
