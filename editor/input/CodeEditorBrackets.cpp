// Bracket matching.
#include "editor/view/CodeEditor.h"

namespace {
const std::u32string bracketCharacters = U"()[]{}";
}

bool CodeEditor::IsBlockChar(const std::u32string& text)
{
    return text.find_first_of(bracketCharacters) != std::u32string::npos;
}

void CodeEditor::HighlightClosingBlock(const std::u32string&, int)
{
    // The partner is looked for with the bracket scanners; without them no partner is marked.
}

void CodeEditor::HighlightOpeningBlock(const std::u32string&, int)
{
    // As HighlightClosingBlock.
}
