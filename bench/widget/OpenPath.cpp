#include "OpenPath.h"

#include "app/DocumentDecoding.h"
#include "editor/view/CodeEditor.h"

#include <string>

void openAsTheProgramDoes(CodeEditor& control, QByteArrayView bytes)
{
    const std::u32string text = DocumentDecoding::decode(bytes);
    control.setText(text);
    control.ComputeIndentation();
}
