#pragma once

#include <memory>
#include <string>

class CodeEditor;
class HighlightDefinition;

// Until the marks of every line are given and the highlighter has stopped, as after a while of
// reading the text.
void settle(CodeEditor& editor);

// Shows the control as the cases paint it, folding on, with the definition, opens the text as a
// file's bytes are opened and lets it settle.
void openInto(CodeEditor& editor, const std::u32string& text,
              const std::shared_ptr<const HighlightDefinition>& definition);
