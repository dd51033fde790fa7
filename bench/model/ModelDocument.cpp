#include "ModelDocument.h"

ModelDocument::ModelDocument()
    : lines(buffer, tabWidth)
{
}

void ModelDocument::load(const std::string& utf8)
{
    buffer.setTextFromUtf8(utf8);
    lines.setText(buffer.Length());
}
