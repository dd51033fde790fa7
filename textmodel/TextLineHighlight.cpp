// What a line takes from the syntax definition: its segments, symbols and block marks.
#include "textmodel/TextLine.h"

#include "highlight/HighlightDefinition.h"
#include "highlight/SymbolTable.h"
#include "platform/CaseFold.h"
#include "platform/RegexException.h"
#include "textmodel/CharSelection.h"
#include "textmodel/ColouredText.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineColours.h"
#include "textmodel/SegmentClusters.h"

#include <algorithm>
#include <vector>

namespace {

// The added carriage return need not have a segment of its own: a placeholder or a context's match
// can take it together with the line's last characters, and a walk that stopped runs on into it.
// So whatever reaches past the line is cut at its end rather than the last segment dropped, and
// what is left with nothing of the line (or was empty from the start) goes.
void keepWithinLine(int length, SegmentList& words, std::vector<std::shared_ptr<TextPlaceholder>>& placeholders)
{
    words.cutAt(length);
    std::erase_if(placeholders,
                  [length](const auto& placeholder) { return placeholder->Offset() >= length || placeholder->Length() <= 0; });
    for (const auto& placeholder : placeholders) {
        DataRange& label = placeholder->textRange;
        const int from = std::clamp(label.Offset(), 0, length);
        const int to = std::clamp(label.EndOffset(), from, length);
        label.setOffset(from);
        label.setLength(to - from);
    }
}

// What one thread reuses from line to line, so that highlighting a line allocates only for what
// the line keeps.
struct LineScratch {
    std::vector<char32_t> text; // never shrinks: its room serves the longest line yet
    SegmentList segments;
};

// Highlights text, a line's characters with a CR after them, into made: the segments within the
// line's first `length` characters, placeholders and symbols; open receives the context still
// open at its end. False when the definition raised: what was made of the line is then taken
// back (open may hold a part's answer).
bool colourText(const HighlightDefinition& definition, std::u32string_view text, int length,
                const std::shared_ptr<HighlightContext>& context, SegmentList& made,
                std::vector<std::shared_ptr<TextPlaceholder>>& placeholders, std::shared_ptr<SymbolTable>& symbols,
                std::shared_ptr<HighlightContext>& open, bool withSymbols)
{
    made.clear();
    try {
        open = definition.Highlight(text, made, placeholders, context);
        if (withSymbols)
            symbols = definition.ScanSymbols(text.substr(0, text.size() - 1));
    } catch (const RegexException&) {
        made.clear();
        placeholders.clear();
        symbols = nullptr;
        return false;
    }
    keepWithinLine(length, made, placeholders);
    SegmentClusters::keepWhole(text.substr(0, static_cast<std::size_t>(length)), made);
    return true;
}

// Highlights the text at offset: the segments made (the calling thread's, until its next call),
// placeholders and symbols; open receives the context still open at its end. Nullptr when the
// definition raised (see colourText).
const SegmentList* highlightText(const HighlightDefinition& definition, const GapBuffer& buffer, int offset, int length,
                                 const std::shared_ptr<HighlightContext>& context,
                                 std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
                                 std::shared_ptr<SymbolTable>& symbols, std::shared_ptr<HighlightContext>& open,
                                 bool withSymbols = true)
{
    thread_local LineScratch scratch;
    std::vector<char32_t>& room = scratch.text;
    if (room.size() <= static_cast<std::size_t>(length))
        room.resize(static_cast<std::size_t>(length) + 1);
    const auto copied = static_cast<std::size_t>(buffer.copyText(offset, length, room.data()));
    // The extra CR closes the line for the definition's patterns; what is made of it is not the line's.
    room[copied] = U'\r';
    const std::u32string_view text(room.data(), copied + 1);
    SegmentList& made = scratch.segments;
    if (!colourText(definition, text, length, context, made, placeholders, symbols, open, withSymbols))
        return nullptr;
    return &made;
}

// The context a long line leaves open: what its whole text leaves open, though only its head is
// coloured. A definition none of whose contexts outlasts a line leaves none open, and its lines
// are not read again for it.
std::shared_ptr<HighlightContext> openContextOfLongLine(const HighlightDefinition& definition, const GapBuffer& buffer,
                                                        int offset, int length,
                                                        const std::shared_ptr<HighlightContext>& context)
{
    if (definition.lineSpanningContexts().empty())
        return nullptr;
    // A copy of its own, not the thread's scratch: the scratch keeps its room for good, and a
    // generated file's one line may hold tens of millions of characters.
    std::vector<char32_t> text(static_cast<std::size_t>(length) + 1);
    const auto copied = static_cast<std::size_t>(buffer.copyText(offset, length, text.data()));
    text[copied] = U'\r';
    try {
        return definition.OpenContextAtEnd(std::u32string_view(text.data(), copied + 1), context);
    } catch (const RegexException&) {
        return nullptr; // as a line whose colouring raised: its plain split opens nothing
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
    // A long line is coloured in its head; its tail is plain text (see longLineHead).
    const int head = headLength(buffer);
    const SegmentList* const made =
        highlightText(*definition, buffer, Offset(), head, context, placeholders, LineSymbols, Context);
    if (!made) {
        // Only a definition built in code can hold a pattern that does not compile (a file with one
        // is refused). The caret line is highlighted on the main thread in the middle of an edit,
        // where nothing may be raised: the line shows its plain split instead.
        Context = nullptr;
        ParseLine(buffer, textColor);
        return Context;
    }
    words.assignCompact(*made);
    appendLongTail(words, head, textColor);
    // A long line's Context is its head's here: the highlighter works out what its whole text
    // leaves open away from the baton (LineHighlighter::walkLongLine), since the line may hold
    // tens of millions of characters and be typed in.
    highlighted = true;
    return Context;
}

const SegmentList* TextLine::HighlightText(const HighlightDefinition& definition, const GapBuffer& buffer, int offset,
                                           int length, const std::shared_ptr<HighlightContext>& context,
                                           std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
                                           std::shared_ptr<SymbolTable>& symbols,
                                           std::shared_ptr<HighlightContext>& open)
{
    return highlightText(definition, buffer, offset, length, context, placeholders, symbols, open);
}

bool TextLine::HighlightCopy(const HighlightDefinition& definition, std::u32string_view textAndCr,
                             const std::shared_ptr<HighlightContext>& context, ColouredText& into)
{
    into.placeholders.clear();
    into.symbols = nullptr;
    into.open = nullptr;
    return !textAndCr.empty() && colourText(definition, textAndCr, static_cast<int>(textAndCr.size() - 1), context,
                                            into.segments, into.placeholders, into.symbols, into.open, true);
}

std::shared_ptr<HighlightContext> TextLine::EndContextOf(const HighlightDefinition& definition,
                                                        const GapBuffer& buffer, int offset, int length,
                                                        int delimiterLength,
                                                        const std::shared_ptr<HighlightContext>& context)
{
    if (length == 0)
        return nullptr;
    std::vector<std::shared_ptr<TextPlaceholder>> placeholders;
    std::shared_ptr<SymbolTable> symbols;
    std::shared_ptr<HighlightContext> open;
    const bool isLong = length - delimiterLength > longLineHead;
    // Only a long line's head is highlighted (see headLength), but its whole text decides
    // what it leaves open. A definition that raised leaves the line in its plain split, which
    // opens nothing.
    if (!highlightText(definition, buffer, offset, isLong ? longLineHead : length, context, placeholders, symbols, open,
                       false))
        return nullptr;
    return isLong ? openContextOfLongLine(definition, buffer, offset, length, context) : open;
}

void TextLine::adoptColours(LineColours& colours, LineColours::At at)
{
    colours.moveInto(at, words, placeholders, LineSymbols, Context, highlighted);
}

void TextLine::copyColours(const LineColours& colours, LineColours::At at)
{
    colours.copyInto(at, words, placeholders, LineSymbols, Context, highlighted);
}

bool TextLine::hasSymbols() const
{
    return LineSymbols && LineSymbols->count() > 0;
}

void TextLine::AppendHighlightedWords(std::vector<std::shared_ptr<CharSelection>>& ranges, int lineIndex) const
{
    words.forEachBackground([&](int offset, int length, Color background) {
        ranges.push_back(std::make_shared<CharSelection>(Offset() + offset, length, lineIndex, lineIndex, background));
    });
}

