// What a line takes from the syntax definition: its segments, symbols and block marks.
#include "textmodel/TextLine.h"

#include "highlight/HighlightDefinition.h"
#include "highlight/SymbolTable.h"
#include "platform/CaseFold.h"
#include "platform/RegexException.h"
#include "textmodel/CharSelection.h"
#include "textmodel/GapBuffer.h"

#include <algorithm>

namespace {

// The added carriage return need not have a segment of its own: a placeholder or a context's match
// can take it together with the line's last characters, and a walk that stopped runs on into it.
// So whatever reaches past the line is cut at its end rather than the last segment dropped, and
// what is left with nothing of the line (or was empty from the start) goes.
void keepWithinLine(int length, std::vector<std::shared_ptr<TextSegment>>& words,
                    std::vector<std::shared_ptr<TextPlaceholder>>& placeholders)
{
    for (const auto& segment : words) {
        if (segment->Offset() < length && segment->EndOffset() > length)
            segment->setLength(length - segment->Offset());
    }
    const auto outside = [length](const auto& segment) { return segment->Offset() >= length || segment->Length() <= 0; };
    std::erase_if(words, outside);
    std::erase_if(placeholders, outside);
    for (const auto& placeholder : placeholders) {
        DataRange& label = placeholder->textRange;
        const int from = std::clamp(label.Offset(), 0, length);
        const int to = std::clamp(label.EndOffset(), from, length);
        label.setOffset(from);
        label.setLength(to - from);
    }
}

} // namespace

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
    try {
        // The extra CR closes the line for the definition's patterns; what is made of it is not the line's.
        Context = definition->Highlight(text + U"\r", words, placeholders, context);
        LineSymbols = definition->ScanSymbols(text);
    } catch (const RegexException&) {
        // Only a definition built in code can hold a pattern that does not compile (a file with one
        // is refused). The caret line is highlighted on the main thread in the middle of an edit,
        // where nothing may be raised: the line shows its plain split instead.
        words.clear();
        placeholders.clear();
        LineSymbols = nullptr;
        Context = nullptr;
        ParseLine(buffer, textColor);
        return Context;
    }
    keepWithinLine(Length(), words, placeholders);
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
