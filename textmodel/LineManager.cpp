#include "textmodel/LineManager.h"

#include "platform/Baton.h"
#include "platform/Exceptions.h"
#include "platform/Variant.h"
#include "platform/VariantDictionary.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"

#include <algorithm>
#include <cstdint>

LineManager::LineManager(GapBuffer& storage, int tabWidth)
    : TextStorage(storage)
{
    setTabWidth(tabWidth);
}

int LineManager::TextLength() const
{
    return TextStorage.Length();
}

LineManager::LinePtr LineManager::getLine(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return lines[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// Splitting and making lines

void LineManager::FindLineLengths(const std::u32string& text, std::vector<int>& lengths,
                                  std::vector<int>& delimiterLengths)
{
    // A stretch without any ending keeps the document's recorded one.
    std::u32string firstEnding;
    const int size = static_cast<int>(text.size());
    int start = 0;
    for (int i = 0; i < size; ++i) {
        const char32_t c = text[static_cast<std::size_t>(i)];
        if (c != U'\r' && c != U'\n')
            continue;
        const bool crlf = c == U'\r' && i + 1 < size && text[static_cast<std::size_t>(i) + 1] == U'\n';
        const int delimiter = crlf ? 2 : 1;
        if (firstEnding.empty())
            firstEnding = crlf ? U"\r\n" : std::u32string(1, c);
        lengths.push_back(i - start + delimiter);
        delimiterLengths.push_back(delimiter);
        i += delimiter - 1;
        start = i + 1;
    }
    lengths.push_back(size - start);
    delimiterLengths.push_back(0);
    if (!firstEnding.empty())
        lineEnding = firstEnding;
}

int LineManager::createLines(int index, int offset, int length, int indent, int continuedFromLine, bool mark)
{
    const std::u32string text = TextStorage.getText(offset, length);
    std::vector<int> lengths;
    std::vector<int> delimiterLengths;
    FindLineLengths(text, lengths, delimiterLengths);

    std::vector<LinePtr> made;
    int sum = 0;
    for (std::size_t i = 0; i + 1 < lengths.size(); ++i) {
        auto line = std::make_shared<TextLine>(offset + sum, lengths[i], delimiterLengths[i], mTabwidth, indent,
                                               continuedFromLine);
        made.push_back(line);
        const int at = index + static_cast<int>(i);
        if (at >= Count())
            appendLine(std::move(line));
        else
            insertLine(at, std::move(line));
        sum += lengths[i];
    }
    // The unterminated rest only exists at the end of the table: everywhere else callers pass
    // whole lines, whose text ends with a line ending.
    if (index + static_cast<int>(made.size()) >= Count()) {
        auto line = std::make_shared<TextLine>(offset + sum, static_cast<int>(text.size()) - sum, 0, mTabwidth,
                                               indent, continuedFromLine);
        made.push_back(line);
        appendLine(std::move(line));
    }
    // The last line made keeps the unmarked state of a new line: a single re-made line is marked
    // through its length change on the one-character paths instead.
    if (mark) {
        for (std::size_t i = 0; i + 1 < made.size(); ++i)
            made[i]->isDirty = true;
    }
    const int count = static_cast<int>(made.size());
    NotifyLineChangedRange(index, count);
    return count;
}

void LineManager::setText(int length)
{
    clear();
    createLines(0, 0, length, 0, -1, false);
    NotifyLineCountChanged();
    NotifyMaxLineLengthChanged(longestLineIndex);
}

void LineManager::clear()
{
    RemoveLineSymbols(0, Count() - 1);
    lines.clear();
    longestLineIndex = -1;
    longestLineLength = 0;
    lineEnding.assign(1, U'\r');
    currentInvisibleLines = -1;
    mFirstLineForIndentation = 0;
    mLastLineForIndentation = -1;
}

// ---------------------------------------------------------------------------------------------
// Finding lines

int LineManager::findLineNumberForOffset(int offset) const
{
    if (lines.empty())
        return -1;
    // The last line whose offset is at or before the offset.
    const auto after = std::upper_bound(lines.begin(), lines.end(), offset,
                                        [](int value, const LinePtr& line) { return value < line->Offset(); });
    return static_cast<int>(after - lines.begin()) - 1;
}

int LineManager::getLineNumberForOffset(int offset, int extra) const
{
    if (offset == 0)
        return 0;
    // Summed wide: a caller's extra may be as large as an int goes.
    if (offset == std::int64_t{TextLength()} + extra) {
        if (lines.empty())
            return 0;
        return lines.back()->delimiterLength < 1 ? Count() - 1 : Count();
    }
    return findLineNumberForOffset(offset);
}

std::vector<LineManager::LinePtr> LineManager::linesInRange(int offset, int length) const
{
    std::vector<LinePtr> result;
    // Cut at the end of the text first, as the buffer does, so that no sum below overflows.
    length = std::clamp(length, 0, std::max(0, TextLength() - std::max(offset, 0)));
    int k = getLineNumberForOffset(offset, length);
    if (k < 0 || k >= Count())
        return result;
    int rest = length + offset - lines[static_cast<std::size_t>(k)]->Offset();
    do {
        const LinePtr& line = lines[static_cast<std::size_t>(k)];
        result.push_back(line);
        rest -= line->Length();
        ++k;
        letOthersRun();
    } while (k < Count() && rest >= 0);
    return result;
}

std::vector<std::shared_ptr<TextLineAttributes>> LineManager::getAttributesOfLinesInRange(int offset,
                                                                                          int length) const
{
    std::vector<std::shared_ptr<TextLineAttributes>> result;
    for (const LinePtr& line : linesInRange(offset, length)) {
        result.push_back(line->getAttributes());
        letOthersRun();
    }
    return result;
}

void LineManager::setAttributesOfLinesInRange(int offset, int length,
                                              const std::vector<std::shared_ptr<TextLineAttributes>>& attributes)
{
    const std::vector<LinePtr> range = linesInRange(offset, length);
    if (attributes.size() < range.size())
        throw OutOfBoundsException("Fewer line attributes than lines in range");
    for (std::size_t i = 0; i < range.size(); ++i) {
        range[i]->setAttributes(attributes[i]);
        letOthersRun();
    }
}

// ---------------------------------------------------------------------------------------------
// The longest line

void LineManager::appendLine(LinePtr line)
{
    lines.push_back(std::move(line));
    const TextLine& added = *lines.back();
    if (longestLineLength < added.Length()) {
        longestLineIndex = Count() - 1;
        longestLineLength = added.Length();
        NotifyMaxLineLengthChanged(longestLineIndex);
    }
}

void LineManager::insertLine(int index, LinePtr line)
{
    const int length = line->Length();
    lines.insert(lines.begin() + index, std::move(line));
    // The recorded longest line moves with the lines after the insertion.
    if (longestLineIndex >= index)
        ++longestLineIndex;
    if (longestLineLength < length) {
        longestLineIndex = index;
        longestLineLength = length;
        NotifyMaxLineLengthChanged(longestLineIndex);
    }
}

LineManager::LinePtr LineManager::getLongestLine() const
{
    return getLine(longestLineIndex);
}

void LineManager::rescanLengths()
{
    longestLineIndex = -1;
    longestLineLength = -1;
    for (int i = 0; i < Count(); ++i) {
        const int length = lines[static_cast<std::size_t>(i)]->Length();
        if (length > longestLineLength) {
            longestLineIndex = i;
            longestLineLength = length;
        }
    }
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

void LineManager::NotifyLineChangedRange(int firstLine, int count)
{
    if (count > 0)
        send(2, firstLine, count);
}

void LineManager::NotifyMaxLineLengthChanged(int index)
{
    send(3, index, Variant());
}

void LineManager::RemoveLineSymbols(int firstLine, int lastLine)
{
    auto withSymbols = std::make_shared<VariantDictionary>();
    for (int i = firstLine; i <= lastLine; ++i) {
        const LinePtr line = getLine(i);
        if (line && line->hasSymbols())
            withSymbols->setValue(Variant::keep(line), Variant());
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
    for (const LinePtr& line : lines) {
        line->isDirty = false;
        letOthersRun();
    }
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
    for (const LinePtr& line : lines) {
        line->setTabWidth(value);
        letOthersRun();
    }
}

void LineManager::letOthersRun()
{
    Baton::yield();
}
