// What a line takes from the syntax definition: its segments, symbols and block marks.
#include "textmodel/TextLine.h"

#include "highlight/HighlightDefinition.h"
#include "highlight/SymbolTable.h"
#include "platform/CaseFold.h"
#include "textmodel/CharSelection.h"
#include "textmodel/GapBuffer.h"

std::shared_ptr<HighlightContext> TextLine::Highlight(const HighlightDefinition* definition, const GapBuffer& buffer,
                                                      const std::shared_ptr<HighlightContext>& context,
                                                      Color textColor)
{
    words.clear();
    placeholders.clear();
    LineSymbols = nullptr;
    highlighted = false;
    if (Length() == 0)
        return nullptr;
    if (!definition) {
        ParseLine(buffer, textColor);
        return nullptr;
    }
    const std::u32string text = buffer.getText(Offset(), Length());
    // The extra CR closes the line for the definition's patterns; its segment is not the line's.
    Context = definition->Highlight(text + U"\r", words, placeholders, context);
    if (!words.empty())
        words.pop_back();
    LineSymbols = definition->ScanSymbols(text);
    highlighted = true;
    return Context;
}

bool TextLine::hasSymbols() const
{
    return LineSymbols && LineSymbols->count() > 0;
}

void TextLine::AppendHighlightedWords(std::vector<std::shared_ptr<CharSelection>>& ranges, int lineIndex) const
{
    for (const auto& segment : words) {
        if (segment->HasBackgroundColor)
            ranges.push_back(std::make_shared<CharSelection>(Offset() + segment->Offset(), segment->Length(),
                                                             lineIndex, lineIndex, segment->BackgroundColor));
    }
}

void TextLine::UpdateIndentationState(const HighlightDefinition& definition, const std::u32string& stateIn,
                                      const std::u32string& text)
{
    if (!CaseFold::equals(mIndentationStateIn, stateIn)) {
        mIndentationStateIn = stateIn;
        mIndentationStateOut = stateIn;
        mChangedIndentState = true;
    }
    if (Length() == 0) {
        mIsBlkStart = false;
        mBlockIndent = 0;
        isBlockEnd = false;
        return;
    }
    std::u32string state;
    mBlockIndent = definition.IsBlockStart(text, mIndentationStateIn, state);
    if (!CaseFold::equals(state, mIndentationStateOut)) {
        mIndentationStateOut = state;
        mChangedIndentState = true;
    }
    isBlockEnd = definition.IsBlockEnd(text, state, state);
    if (!CaseFold::equals(state, mIndentationStateOut)) {
        mIndentationStateOut = state;
        mChangedIndentState = true;
    }
    mIsBlkStart = mBlockIndent != 0;
}
