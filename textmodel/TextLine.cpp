#include "textmodel/TextLine.h"

#include "textmodel/GapBuffer.h"
#include "textmodel/LineBlock.h"

#include <map>
#include <mutex>

namespace {

// Every line shares the one tab text of its width instead of holding a copy.
const std::u32string* sharedTabText(int width)
{
    static std::mutex mutex;
    static std::map<int, std::u32string> texts; // node-based: the texts never move
    const int n = width < 1 ? 0 : width;
    // A table's lines nearly all have one width: each thread remembers the last one it asked for.
    thread_local int lastWidth = -1;
    thread_local const std::u32string* lastText = nullptr;
    if (n == lastWidth)
        return lastText;
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = texts.find(n);
    if (it == texts.end())
        it = texts.emplace(n, std::u32string(static_cast<std::size_t>(n), U' ')).first;
    lastWidth = n;
    lastText = &it->second;
    return lastText;
}

} // namespace

TextLine::TextLine(int offset, int length, int delimiterLength, int tabWidth, int indent, int isContinuedFromLine)
    : TextSegment(offset, length, TypeText, 0, 0, false, false, false)
    , delimiterLength(delimiterLength)
{
    mIndentation.setIndent(indent);
    mIndentation.setContinuedFromLine(isContinuedFromLine);
    // A line's own width is the sum of its last paint, nothing before that.
    Width = 0;
    setTabWidth(tabWidth);
}

int TextLine::Offset() const
{
    const int own = DataRange::Offset();
    return mBlock ? mBlock->start() + own : own;
}

void TextLine::attachToList(const LineBlock* block, int startInBlock)
{
    if (block != mBlock && !mVisible) {
        if (mBlock)
            mBlock->countHidden(-1);
        if (block)
            block->countHidden(1);
    }
    mBlock = block;
    setOffset(startInBlock);
}

void TextLine::setVisible(bool value)
{
    if (value == mVisible)
        return;
    mVisible = value;
    if (mBlock)
        mBlock->countHidden(value ? -1 : 1);
}

void TextLine::detachFromList(int offset)
{
    if (mBlock && !mVisible)
        mBlock->countHidden(-1);
    mBlock = nullptr;
    setOffset(offset);
}

std::shared_ptr<TextLineAttributes> TextLine::getAttributes() const
{
    // The gutter and undo rely on every line answering an attributes object.
    if (!mLineAttributes)
        mLineAttributes = std::make_shared<TextLineAttributes>();
    return mLineAttributes;
}

void TextLine::setTabWidth(int n)
{
    TABCHAR = sharedTabText(n);
    // Compact segments have no width cache yet.
    if (!words.isCompact()) {
        for (const auto& segment : words)
            segment->Width = -1;
    }
}

void TextLine::AdoptLine(const TextLine& old)
{
    mLineAttributes = old.getAttributes();
    // The indentation of the new line stays its own; the states, marks and continuation go on.
    const int indent = mIndentation.indent();
    const bool marksChanged = isBlockStart() != old.isBlockStart() || isBlockEnd() != old.isBlockEnd();
    mIndentation = old.mIndentation;
    mIndentation.setIndent(indent);
    // The line takes the place of the one it adopts: for the folds its marks are those they were.
    if (mBlock && marksChanged)
        mBlock->forgetMarks();
}

void TextLine::setIsBlockStart(bool value)
{
    setBlockMarks(value, blockIndentation(), isBlockEnd());
}

void TextLine::setIsBlockEnd(bool value)
{
    setBlockMarks(mIndentation.blockStartFlag(), blockIndentation(), value);
}

void TextLine::setBlockMarks(bool isStart, int blockIndent, bool isEnd)
{
    if (mIndentation.setBlockMarks(isStart, blockIndent, isEnd) && mBlock)
        mBlock->marksChanged(*this);
}

void TextLine::UpdateIndentationState(const HighlightDefinition& definition, const std::u32string& stateIn,
                                      const std::u32string& text)
{
    if (mIndentation.update(definition, stateIn, text, Length() == 0) && mBlock)
        mBlock->marksChanged(*this);
}

void TextLine::setAttributes(std::shared_ptr<TextLineAttributes> attributes)
{
    // The gutter and undo rely on every line having an attributes object.
    if (attributes)
        mLineAttributes = std::move(attributes);
}

void TextLine::ParseLine(const GapBuffer& buffer, Color textColor)
{
    words = plainSplit(buffer, textColor);
}

SegmentList TextLine::plainSplit(const GapBuffer& buffer, Color textColor) const
{
    SegmentList split;
    const int head = headLength(buffer);
    const std::u32string text = buffer.getText(Offset(), head);
    const int length = static_cast<int>(text.size());
    const auto add = [&](int offset, int count, int type) {
        if (count != 0)
            split.appendRun(offset, count, type, {textColor, 0, false, false, false});
    };
    int pos = 0;
    for (int i = 0; i < length; ++i) {
        const char32_t c = text[static_cast<std::size_t>(i)];
        int type = -1;
        int matchLength = 1;
        if (c == U' ') {
            type = TypeSpace;
        } else if (c == U'\t') {
            type = TypeTab;
        } else if (c == U'\n') {
            type = TypeEndOfLine;
        } else if (c == U'\r') {
            type = TypeEndOfLine;
            if (i + 1 < length && text[static_cast<std::size_t>(i) + 1] == U'\n')
                matchLength = 2;
        }
        if (type < 0)
            continue;
        add(pos, i - pos, TypeText);
        add(i, matchLength, type);
        i += matchLength - 1;
        pos = i + 1;
    }
    if (pos < length)
        add(pos, length - pos, TypeText);
    appendLongTail(split, head, textColor);
    return split;
}

void TextLine::appendLongTail(SegmentList& into, int head, Color textColor) const
{
    if (!isLong())
        return;
    const int end = Length() - delimiterLength;
    into.push_back(
        std::make_shared<TextSegment>(head, end - head, TypeLongTail, textColor, 0, false, false, false));
    if (delimiterLength > 0)
        into.push_back(
            std::make_shared<TextSegment>(end, delimiterLength, TypeEndOfLine, textColor, 0, false, false, false));
}

std::shared_ptr<TextSegment> TextLine::LocalSegmentForXPos(int x) const
{
    // The running position is single precision on purpose: hit-testing must agree with the way
    // the painter accumulated the same widths.
    float pos = 0;
    for (const auto& segment : words) {
        const double start = pos;
        if (start <= x && x <= start + segment->Width)
            return segment;
        pos = static_cast<float>(start + segment->Width);
    }
    return words.empty() ? nullptr : words.back();
}

std::u32string TextLine::CharToDisplayAt(const GapBuffer& buffer, int column, bool showInvisibles) const
{
    const std::u32string c = buffer.getCharAt(Offset() + column);
    if (c == U"\t")
        return *TABCHAR;
    if (c == U"\n" || c == U"\r")
        return showInvisibles ? U"\u00B6" : U"";
    return c;
}

std::shared_ptr<TextPlaceholder> TextLine::PlaceholderForOffset(int offset) const
{
    const int local = offset - Offset();
    for (const auto& placeholder : placeholders) {
        if (placeholder->inRange(local))
            return placeholder;
    }
    return nullptr;
}

std::shared_ptr<TextPlaceholder> TextLine::NextPlaceholderFromOffset(int offset) const
{
    for (const auto& placeholder : placeholders) {
        if (offset < Offset() + placeholder->Offset())
            return placeholder;
    }
    return nullptr;
}

bool TextLine::ChangedIndentStateAndReset()
{
    return mIndentation.takeChangedState();
}
