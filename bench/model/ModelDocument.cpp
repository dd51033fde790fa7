#include "ModelDocument.h"

#include "platform/TextConvert.h"

#include <QString>

ModelDocument::ModelDocument()
    : lines(buffer, tabWidth)
{
}

void ModelDocument::load(const std::string& utf8)
{
    buffer.setText(TextConvert::toU32(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))));
    lines.setText(buffer.Length());
}
