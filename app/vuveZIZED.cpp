#include "app/vuveZIZED.h"

#include "platform/Resources.h"

#include <QFile>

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
        QFile file(path);
        if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
            text.permaText = file.readAll();
    }
    return text.permaText;
}

void vuveZIZEDForget()
{
    item() = DefaultText();
}
