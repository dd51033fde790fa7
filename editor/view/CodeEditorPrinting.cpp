// The control's printer: its own text, lines and look, onto a page's painter.
#include "editor/view/CodeEditor.h"

#include "editor/view/CodeEditorPrinter.h"
#include "platform/PixelFont.h"

#include <QPainter>

std::unique_ptr<::CodeEditorPrinter> CodeEditor::CodeEditorPrinter(QPainter* g)
{
    if (g)
        g->setFont(PixelFont::make(TextFont(), TextSize()));
    return std::make_unique<::CodeEditorPrinter>(g, TextStorage(), lines(), TextColor(),
                                                 DisplayInvisibleCharacters(), IndentVisually());
}
