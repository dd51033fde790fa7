// Character-class scanners: the word-wise moves, deletions and double clicks look for the next or
// previous character of a class, read one at a time from the buffer and classified by a regular
// expression. A scan yields after every character that does not fit, so a long one lets the
// highlighter run; scans are meant for the length of a word or a line.
//
// Both directions pass over the character next to pos (a CR+LF counting as one): a forward scan
// starts at pos + 1, a backward one looks first at pos - 2 (answering the offset just after what it
// finds). Callers that want that character looked at pass pos - 1 or pos + 1, as CurrentWord does.
// A scan for a class that holds CR and LF alike never stops between the two, so a word-wise move or
// deletion takes a line ending whole.
#include "editor/view/CodeEditor.h"

#include "platform/CoopThread.h"
#include "platform/RegexSearch.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/TextSegment.h"

#include <functional>

namespace {
const std::u32string wordCharacter = U"\\w";
const std::u32string whiteSpace = U"\\s";
// Neither a word character nor a dot: what ends the word at the caret.
const std::u32string wordSeparator = U"[^\\w\\.]";

// The first offset from pos + 1 up to end - 1 whose character fits, else end. A CR+LF next to pos
// is passed over whole, as a lone LF is: looked at, its LF would stop the scan inside the ending.
int scanForward(const GapBuffer& text, int pos, int end, const std::function<bool(const std::u32string&)>& fits)
{
    const int passed = text.holdsAt(pos, U"\r\n") ? 2 : 1;
    for (int i = pos + passed; i <= end - 1; ++i) {
        if (fits(text.getCharAt(i)))
            return i;
        CoopThread::yield();
    }
    return end;
}

// The offset just after the nearest character from pos - 2 down to 0 that fits, else 0; from pos - 3
// where a CR+LF ends at pos, passed over whole.
int scanBackward(const GapBuffer& text, int pos, const std::function<bool(const std::u32string&)>& fits)
{
    const int passed = text.holdsAt(pos - 2, U"\r\n") ? 2 : 1;
    for (int a = pos - passed; a >= 1; --a) {
        if (fits(text.getCharAt(a - 1)))
            return a;
        CoopThread::yield();
    }
    return 0;
}
} // namespace

bool CodeEditor::matchesRegex(const std::u32string& pattern, const std::u32string& text)
{
    RegexSearch search(pattern);
    return search.search(text).has_value();
}

bool CodeEditor::IsAlpha(const std::u32string& text)
{
    return matchesRegex(wordCharacter, text);
}

bool CodeEditor::IsWhitespace(const std::u32string& text)
{
    return matchesRegex(whiteSpace, text);
}

int CodeEditor::nextAlpha(int pos)
{
    const GapBuffer& text = *TextStorage();
    return scanForward(text, pos, text.Length(), [](const std::u32string& c) { return IsAlpha(c); });
}

int CodeEditor::nextNonAlpha(int pos)
{
    const GapBuffer& text = *TextStorage();
    return scanForward(text, pos, text.Length(), [](const std::u32string& c) { return !IsAlpha(c); });
}

int CodeEditor::nextCharInSet(int pos, const std::u32string& pattern)
{
    const GapBuffer& text = *TextStorage();
    return scanForward(text, pos, text.Length(),
                       [&pattern](const std::u32string& c) { return matchesRegex(pattern, c); });
}

int CodeEditor::nextNonWhitespace(int pos, int limit)
{
    const GapBuffer& text = *TextStorage();
    if (limit < 0)
        limit = text.Length();
    return scanForward(text, pos, limit, [](const std::u32string& c) { return !IsWhitespace(c); });
}

int CodeEditor::previousAlpha(int pos)
{
    return scanBackward(*TextStorage(), pos, [](const std::u32string& c) { return IsAlpha(c); });
}

int CodeEditor::previousNonAlpha(int pos)
{
    return scanBackward(*TextStorage(), pos, [](const std::u32string& c) { return !IsAlpha(c); });
}

int CodeEditor::previousNonWhitespace(int pos)
{
    return scanBackward(*TextStorage(), pos, [](const std::u32string& c) { return !IsWhitespace(c); });
}

int CodeEditor::previousCharInSet(int pos, const std::u32string& pattern)
{
    return scanBackward(*TextStorage(), pos,
                        [&pattern](const std::u32string& c) { return matchesRegex(pattern, c); });
}

int CodeEditor::previousLineDelimiter(int pos)
{
    const std::u32string delimiter = LineDelimiter();
    return scanBackward(*TextStorage(), pos, [&delimiter](const std::u32string& c) { return c == delimiter; });
}

TextSegment CodeEditor::CurrentWord()
{
    const int start = previousCharInSet(CaretPos() + 1, wordSeparator);
    const int end = nextCharInSet(CaretPos() - 1, wordSeparator);
    TextSegment word;
    word.setOffset(start);
    word.setLength(end - start);
    return word;
}
