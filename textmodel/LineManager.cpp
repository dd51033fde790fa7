#include "textmodel/LineManager.h"

#include "platform/Baton.h"
#include "platform/Exceptions.h"
#include "platform/TextConvert.h"
#include "platform/Variant.h"
#include "platform/VariantDictionary.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

LineManager::LineManager(GapBuffer& storage, int tabWidth)
    : TextStorage(storage)
{
    setTabWidth(tabWidth);
    // The table describes its text from the start: a new, empty document is one empty line,
    // which typing extends as it extends a loaded one.
    createLines(0, 0, storage.Length(), 0, -1, false);
}

int LineManager::TextLength() const
{
    return TextStorage.Length();
}

LineManager::LinePtr LineManager::getLine(int index) const
{
    return lines.line(index);
}

std::shared_ptr<HighlightContext> LineManager::highlightLine(int index, const HighlightDefinition* definition,
                                                             const GapBuffer& buffer,
                                                             const std::shared_ptr<HighlightContext>& context,
                                                             Color textColor, ColouredText* coloured)
{
    return lines.highlight(index, definition, buffer, context, textColor, coloured);
}

std::shared_ptr<HighlightContext> LineManager::endContextFrom(int index, const HighlightDefinition& definition,
                                                             const GapBuffer& buffer,
                                                             const std::shared_ptr<HighlightContext>& context) const
{
    if (index < 0 || index >= lines.size())
        return nullptr;
    return TextLine::EndContextOf(definition, buffer, lines.startOf(index), lines.lengthOf(index),
                                  lines.delimiterLengthOf(index), context);
}

std::shared_ptr<HighlightContext> LineManager::contextAt(int index) const
{
    return lines.contextAt(index);
}

const TextLine* LineManager::madeLine(int index) const
{
    return lines.peek(index);
}

LineManager::LineState LineManager::state(int index) const
{
    LineState state;
    const auto [marks, made] = lines.marksAndLineAt(index);
    if (marks) {
        state.blockStart = marks->isBlockStart();
        state.blockEnd = marks->isBlockEnd();
    }
    if (made) {
        state.folded = made->folded;
        state.visible = made->visible();
    }
    return state;
}

// ---------------------------------------------------------------------------------------------
// Splitting and making lines

namespace {

// The first position from `from` on that holds a CR or an LF, or the text's size. A load scans
// every character of the document, so sixteen characters are tested side by side at a time.
std::size_t nextLineEndCandidate(std::u32string_view text, std::size_t from)
{
    using Lanes = std::uint32_t __attribute__((vector_size(16)));
    constexpr std::size_t lanes = sizeof(Lanes) / sizeof(std::uint32_t);
    constexpr std::size_t stride = 4 * lanes;
    const std::size_t size = text.size();
    std::size_t i = from;
    const Lanes lf = {U'\n', U'\n', U'\n', U'\n'};
    const Lanes cr = {U'\r', U'\r', U'\r', U'\r'};
    while (i + stride <= size) {
        Lanes hits = {0, 0, 0, 0};
        for (std::size_t k = 0; k < stride; k += lanes) {
            Lanes chunk;
            std::memcpy(&chunk, text.data() + i + k, sizeof chunk);
            hits |= reinterpret_cast<Lanes>((chunk == lf) | (chunk == cr));
        }
        if ((hits[0] | hits[1] | hits[2] | hits[3]) != 0)
            break;
        i += stride;
    }
    while (i < size && text[i] != U'\n' && text[i] != U'\r')
        ++i;
    return i;
}

} // namespace

template <typename Add>
void LineManager::FindLineLengths(std::u32string_view text, Add add)
{
    bool endingSeen = false;
    const std::size_t size = text.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i) {
        i = nextLineEndCandidate(text, i);
        if (i == size)
            break;
        const char32_t c = text[i];
        if (c != U'\r' && c != U'\n')
            continue;
        const bool crlf = c == U'\r' && i + 1 < size && text[i + 1] == U'\n';
        const int delimiter = crlf ? 2 : 1;
        noteLineEnding(endingSeen, delimiter, c == U'\r');
        add(static_cast<int>(i - start) + delimiter, delimiter);
        i += static_cast<std::size_t>(delimiter) - 1;
        start = i + 1;
    }
    add(static_cast<int>(size - start), 0);
}

template <typename Add>
void LineManager::LineLengthsOfLoad(const std::vector<std::uint32_t>& lineEnds, int length, Add add)
{
    bool endingSeen = false;
    std::size_t start = 0;
    for (std::size_t k = 0; k < lineEnds.size(); ++k) {
        const std::size_t at = lineEnds[k] & ~TextConvert::lineEndIsCR;
        const bool cr = (lineEnds[k] & TextConvert::lineEndIsCR) != 0;
        const bool crlf = cr && k + 1 < lineEnds.size() && lineEnds[k + 1] == at + 1;
        const int delimiter = crlf ? 2 : 1;
        noteLineEnding(endingSeen, delimiter, cr);
        add(static_cast<int>(at - start) + delimiter, delimiter);
        k += static_cast<std::size_t>(delimiter) - 1;
        start = at + static_cast<std::size_t>(delimiter);
    }
    add(length - static_cast<int>(start), 0);
}

// A stretch without any ending keeps the document's recorded one; else its first ending counts.
void LineManager::noteLineEnding(bool& seen, int delimiterLength, bool cr)
{
    if (seen)
        return;
    lineEnding = delimiterLength == 2 ? U"\r\n" : cr ? U"\r" : U"\n";
    seen = true;
}

int LineManager::createLines(int index, int offset, int length, int indent, int continuedFromLine, bool mark)
{
    // The unterminated rest only exists at the end of the table: everywhere else callers pass
    // whole lines, whose text ends with a line ending.
    const bool atEnd = index >= Count();
    // Lines that start in their initial state are made when first asked for, so that a loaded
    // document costs a few bytes a line.
    const bool plain = indent == 0 && continuedFromLine == -1 && !mark;
    std::vector<LineList::NewLine> made;
    std::vector<LinePtr> marked; // the lines made, when they are to be marked
    int count = 0;
    int sum = 0;
    const auto addLine = [&](int lineLength, int delimiter) {
        if (delimiter == 0 && !atEnd)
            return;
        LinePtr line;
        if (!plain) {
            line = std::make_shared<TextLine>(offset + sum, lineLength, delimiter, mTabwidth, indent, continuedFromLine);
            if (mark)
                marked.push_back(line);
        }
        // The recorded longest line moves with the lines after each insertion.
        const int at = index + count;
        if (!atEnd && longestLineIndex >= at)
            ++longestLineIndex;
        if (longestLineLength < lineLength) {
            longestLineIndex = at;
            longestLineLength = lineLength;
            NotifyMaxLineLengthChanged(at);
        }
        if (atEnd)
            lines.append({lineLength, delimiter, std::move(line)});
        else
            made.push_back({lineLength, delimiter, std::move(line)});
        sum += lineLength;
        ++count;
    };
    // A whole loaded text is split where its load saw the line ends; a large stretch (a big
    // paste) is read where it lies instead of copied out.
    constexpr int readInPlaceFrom = 1 << 16;
    std::optional<std::vector<std::uint32_t>> lineEndsOfLoad;
    if (index == 0 && Count() == 0 && offset == 0 && length == TextLength())
        lineEndsOfLoad = TextStorage.takeLineEndsOfLoad();
    if (lineEndsOfLoad)
        LineLengthsOfLoad(*lineEndsOfLoad, length, addLine);
    else if (length >= readInPlaceFrom)
        FindLineLengths(TextStorage.contiguousText().substr(static_cast<std::size_t>(offset),
                                                            static_cast<std::size_t>(length)),
                        addLine);
    else
        FindLineLengths(TextStorage.getText(offset, length), addLine);
    if (!atEnd)
        lines.insert(index, std::move(made));
    // Every line a change makes is a line it touched, the last one too: a single line made again
    // would otherwise show no modified mark where the one-character paths mark it through its
    // length, and a change of the same length (a line ending that takes another form) none at all.
    for (const LinePtr& line : marked)
        line->isDirty = true;
    return count;
}

void LineManager::setText(int length)
{
    clear();
    NotifyLineChangedRange(0, createLines(0, 0, length, 0, -1, false));
    NotifyLineCountChanged();
    NotifyMaxLineLengthChanged(longestLineIndex);
}

void LineManager::clear()
{
    RemoveLineSymbols(0, Count() - 1);
    lines.clear();
    longestLineIndex = -1;
    longestLineLength = 0;
    lineEnding.assign(1, U'\n');
    mFirstLineForIndentation = 0;
    mLastLineForIndentation = -1;
    mIndentedUpTo = 0;
    mMarksDue.clear();
    mLastChangedLine = 0;
    mStaleSettling = {};
}

// ---------------------------------------------------------------------------------------------
// Finding lines

int LineManager::findLineNumberForOffset(int offset) const
{
    return lines.indexOfOffset(offset);
}

int LineManager::getLineNumberForOffset(int offset, int extra) const
{
    if (offset == 0)
        return 0;
    // Summed wide: a caller's extra may be as large as an int goes.
    if (offset == std::int64_t{TextLength()} + extra) {
        if (lines.empty())
            return 0;
        return lines.delimiterLengthOf(Count() - 1) < 1 ? Count() - 1 : Count();
    }
    return findLineNumberForOffset(offset);
}

std::pair<int, int> LineManager::lineIndexesInRange(int offset, int length) const
{
    // Cut at the end of the text first, as the buffer does, so that no sum below overflows.
    length = std::clamp(length, 0, std::max(0, TextLength() - std::max(offset, 0)));
    const int first = getLineNumberForOffset(offset, length);
    if (first < 0 || first >= Count())
        return {0, 0};
    int k = first;
    int rest = length + offset - lines.startOf(k);
    do {
        rest -= lines.lengthOf(k);
        ++k;
        letOthersRun();
    } while (k < Count() && rest >= 0);
    return {first, k};
}

std::vector<std::shared_ptr<TextLineAttributes>> LineManager::getAttributesOfLinesInRange(int offset,
                                                                                          int length) const
{
    std::vector<std::shared_ptr<TextLineAttributes>> result;
    const auto [first, end] = lineIndexesInRange(offset, length);
    result.reserve(static_cast<std::size_t>(end - first));
    for (int i = first; i < end; ++i) {
        const TextLine* line = lines.peek(i);
        result.push_back(line ? line->attributesMade() : nullptr);
        letOthersRun();
    }
    return result;
}

void LineManager::setAttributesOfLinesInRange(int offset, int length,
                                              std::vector<std::shared_ptr<TextLineAttributes>>& attributes)
{
    const auto [first, end] = lineIndexesInRange(offset, length);
    if (attributes.size() < static_cast<std::size_t>(end - first))
        throw OutOfBoundsException("Fewer line attributes than lines in range");
    for (int i = first; i < end; ++i) {
        std::shared_ptr<TextLineAttributes>& entry = attributes[static_cast<std::size_t>(i - first)];
        if (entry)
            lines[i]->setAttributes(entry);
        else
            entry = lines[i]->getAttributes();
        letOthersRun();
    }
}

// ---------------------------------------------------------------------------------------------
// The longest line

LineManager::LinePtr LineManager::getLongestLine() const
{
    return getLine(longestLineIndex);
}

void LineManager::rescanLengths()
{
    // The list keeps each block's longest line, so only changed blocks are measured again.
    longestLineIndex = lines.longestIndex();
    longestLineLength = longestLineIndex >= 0 ? lines.lengthOf(longestLineIndex) : -1;
    needsLongestRescan = false;
    if (longestLineIndex >= 0)
        NotifyMaxLineLengthChanged(longestLineIndex);
}

// ---------------------------------------------------------------------------------------------
// Messages

void LineManager::send(int kind, const Variant& value2, const Variant& value3)
{
    auto message = std::make_shared<Message>(Variant::reference(this), this);
    message->AddInfo(1, kind);
    message->AddInfo(2, value2);
    if (!value3.isNil())
        message->AddInfo(3, value3);
    MessageCenter::sendMessage(message);
}

void LineManager::NotifyLineCountChanged()
{
    send(1, Count(), Variant());
}

void LineManager::NotifyLineChangedRange(int firstLine, int count, int replacedCount)
{
    if (count <= 0)
        return;
    if (replacedCount < 0 || replacedCount == count) {
        send(2, firstLine, count);
        return;
    }
    auto message = std::make_shared<Message>(Variant::reference(this), this);
    message->AddInfo(1, 2);
    message->AddInfo(2, firstLine);
    message->AddInfo(3, count);
    message->AddInfo(4, replacedCount);
    MessageCenter::sendMessage(message);
}

void LineManager::NotifyMaxLineLengthChanged(int index)
{
    send(3, index, Variant());
}

void LineManager::RemoveLineSymbols(int firstLine, int lastLine)
{
    auto withSymbols = std::make_shared<VariantDictionary>();
    for (int i = std::max(firstLine, 0); i <= lastLine && i < Count(); ++i) {
        // A line is not made just to be asked.
        if (lines.hasSymbolsAt(i))
            withSymbols->setValue(Variant::keep(getLine(i)), Variant());
    }
    if (withSymbols->count() == 0)
        return;
    auto message = std::make_shared<Message>(Variant::reference(this), this);
    message->AddInfo(1, 4);
    // The dictionary keeps the lines alive until a queued message is delivered.
    message->AddInfo(2, Variant::keep(withSymbols));
    if (lastLine - firstLine <= 2)
        MessageCenter::sendMessage(message);
    else
        MessageCenter::queueMessage(message);
}

void LineManager::MarkAllLinesAsChanged()
{
    NotifyLineChangedRange(0, Count());
}

// ---------------------------------------------------------------------------------------------
// Marks and settings

void LineManager::clearDirtyLines()
{
    lines.forEachMadeLine([](int, TextLine& line) {
        line.isDirty = false;
        letOthersRun();
    });
}

void LineManager::LineNeedsIndentation(int index)
{
    const LinePtr line = getLine(index);
    if (!line)
        return;
    mFirstLineForIndentation = std::min(mFirstLineForIndentation, index);
    mLastLineForIndentation = std::max(mLastLineForIndentation, index);
    line->setIndent(-1);
}

void LineManager::LineIsIndented(int index)
{
    if (index == mFirstLineForIndentation)
        mFirstLineForIndentation = index + 1;
}

void LineManager::IndentationFinished()
{
    mFirstLineForIndentation = Count();
    mLastLineForIndentation = -1;
}

void LineManager::setTabWidth(int value)
{
    mTabwidth = value;
    lines.setTabWidth(value);
    lines.forEachMadeLine([value](int, TextLine& line) {
        line.setTabWidth(value);
        letOthersRun();
    });
}

void LineManager::letOthersRun()
{
    Baton::yieldAfterSlice();
}
