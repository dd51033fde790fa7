#pragma once

#include "app/QuorvelModule.h"
#include "app/vuveZIZED.h"
#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "platform/AtomicFile.h"
#include "platform/Color.h"
#include "platform/Resources.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// The shipped definition with a comment "/* ... */" that may run over lines, as a user may add to
// it: a context the definition alone never has, for the benchmarks of what such comments cost (a
// long line leaving one open, rows on its background). Optionally on a background colour of its
// own.
namespace BlockComments {

constexpr Color commentColor = 0x3C8A2E;

// The definition object, for a control given its definition directly.
inline std::shared_ptr<HighlightDefinition> shippedWith(std::optional<Color> background = std::nullopt)
{
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(Resources::filePath(QStringLiteral("vuveZIZED.txt"))))
        return nullptr;
    auto comment = std::make_shared<HighlightContext>(false, true);
    comment->setName(U"Block comment");
    comment->setHighlightColor(commentColor);
    if (background)
        comment->setBackgroundColor(*background);
    comment->setStartRegEx(U"/\\*");
    comment->setEndRegEx(U"\\*/");
    definition->addContext(comment);
    return definition;
}

// The definition file, put where the program looks for its definition; false when it cannot be
// written. `backgroundAttribute` is a context's attribute as the file writes it, or empty.
inline bool writeShippedWith(const QByteArray& backgroundAttribute = QByteArray())
{
    QByteArray text = vuveZIZED();
    const qsizetype contexts = text.indexOf("<contexts ");
    const qsizetype first = contexts < 0 ? -1 : text.indexOf('\n', contexts);
    if (first < 0)
        return false;
    const QByteArray attributes =
        backgroundAttribute.isEmpty() ? QByteArray() : QByteArray(" ") + backgroundAttribute;
    text.insert(first + 1, "\t\t<highlightContext name=\"Block comment\" highlightColor=\"#3C8A2E\"" + attributes
                               + ">\n\t\t\t<startRegEx>/\\*</startRegEx>\n\t\t\t<endRegEx>\\*/</endRegEx>\n"
                                 "\t\t</highlightContext>\n");
    return AtomicFile::write(QuorvelModule::GetPreferFile(QString::fromLatin1(QuorvelModule::definitionFileName)), text);
}

} // namespace BlockComments
