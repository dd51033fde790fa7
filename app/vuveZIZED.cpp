#include "app/vuveZIZED.h"

#include "platform/PlainFileReader.h"
#include "platform/Resources.h"

namespace {
struct DefaultText {
    QByteArray permaText;
    bool loaded = false;
};

DefaultText& item()
{
    static DefaultText text;
    return text;
}
}

QByteArray vuveZIZED()
{
    DefaultText& text = item();
    if (!text.loaded) {
        // Set first, so that a missing or unreadable file is tried only once.
        text.loaded = true;
        const QString path = Resources::filePath(QStringLiteral("vuveZIZED.txt"));
        if (!path.isEmpty())
            text.permaText = PlainFileReader::read(path).value_or(QByteArray());
    }
    return text.permaText;
}

void vuveZIZEDForget()
{
    item() = DefaultText();
}
