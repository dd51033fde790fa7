/*
 * Loads the text into the buffer first, then builds the line table from the buffer's resulting
 * length.
 */
#include "ModelDocument.h"

ModelDocument::ModelDocument()
    : lines(buffer, tabWidth)
{
}

void ModelDocument::load(const std::string& utf8)
{
    loadText(utf8);
    buildLines();
}

void ModelDocument::loadText(const std::string& utf8)
{
    buffer.setTextFromUtf8(utf8);
}

void ModelDocument::buildLines()
{
    lines.setText(buffer.Length());
}
