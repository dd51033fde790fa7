#include "help/HelpModule.h"

#include "platform/CoopThread.h"

#include <QDomDocument>
#include <QDomNode>

namespace {
// The element's name without a namespace prefix; "#text" and the like for other nodes.
QString localName(const QDomNode& node)
{
    const QString name = node.nodeName();
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

bool isNamed(const QDomNode& node, QLatin1String name)
{
    return localName(node).compare(name, Qt::CaseInsensitive) == 0;
}

// The parser already reads CR and CR+LF as LF; a CR written as a character reference is not.
QString withLineEnding(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(HelpModule::lineEnding));
    text.replace(QLatin1Char('\r'), HelpModule::lineEnding);
    text.replace(QLatin1Char('\n'), HelpModule::lineEnding);
    return text;
}
}

void HelpModule::parseXml(const QDomNode& node, HelpData* parent)
{
    if (node.isNull() || !parent)
        return;
    QDomNode current = node.firstChild();
    while (!current.isNull()) {
        // Anything else (the plist element, a string no key took) is passed over unread.
        if (isNamed(current, QLatin1String("key"))) {
            HelpData* const made = parent->mChild.emplace_back(std::make_unique<HelpData>(parent)).get();
            const QDomNode keyText = current.firstChild();
            if (!keyText.isNull()) {
                made->mName = keyText.nodeValue();
                const QDomNode value = current.nextSibling();
                if (!value.isNull()) {
                    current = value; // the key consumes its value, whatever its name
                    if (isNamed(current, QLatin1String("dict")))
                        parseXml(current, made);
                    else if (!current.firstChild().isNull())
                        made->mData = withLineEnding(current.firstChild().nodeValue());
                }
            }
        }
        current = current.nextSibling();
        CoopThread::yield();
    }
}

std::unique_ptr<HelpData> HelpModule::readTree(const QByteArray& propertyList)
{
    auto root = std::make_unique<HelpData>(nullptr);
    QDomDocument document;
    if (document.setContent(propertyList))
        parseXml(document.documentElement().firstChild(), root.get());
    return root;
}
