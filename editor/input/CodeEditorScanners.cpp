// Character-class scanners: the word-wise moves, deletions and double clicks look for the next or
// previous character of a class, read one at a time from the buffer. A scan yields after every
// character that does not fit, so a long one lets the highlighter run; scans are meant for the
// length of a word or a line.
//
// Both directions pass over the character next to pos (a CR+LF counting as one): a forward scan
// starts at pos + 1, a backward one looks first at pos - 2 (answering the offset just after what it
// finds). Callers that want that character looked at pass pos - 1 or pos + 1, as CurrentWord does.
// A scan for a class that holds CR and LF alike never stops between the two, so a word-wise move or
// deletion takes a line ending whole.
//
// Words are made of the letters and digits of every script: a comment in Greek or a string with an
// accented name is edited word by word as English is. A combining mark, and a zero-width joiner or
// non-joiner, takes the class of the character before it, so a decomposed letter stays inside its
// word, a Persian word with a non-joiner inside is one word, and a word of them behaves as one of as
// many plain letters. The white-space class and the patterns of nextCharInSet and
// previousCharInSet keep the regular-expression engine's meaning.
//
// The word scans answer whole characters: a flag, an emoji sequence, a blank with an accent on it
// are several code points, and a word move or deletion that ended between them would leave a
// broken character behind. Each answers the edge, on the side it scans to, of the character its
// offset lies inside, as the line's layout keeps characters together.
#include "editor/view/CodeEditor.h"

#include "platform/CoopThread.h"
#include "platform/RegexSearch.h"
#include "platform/WordCharacters.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"
#include "textmodel/TextSegment.h"

#include <functional>

namespace {
const std::u32string whiteSpace = U"\\s";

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

char32_t charAt(const GapBuffer& text, int offset)
{
    char32_t c = 0;
    text.copyText(offset, 1, &c);
    return c;
}

// The offset of the character whose class the one at offset takes: itself, or for a mark or joiner
// the character it belongs to; -1 where such characters open the text.
int baseOffset(const GapBuffer& text, int offset)
{
    while (offset >= 0 && WordCharacters::belongsToPrevious(charAt(text, offset)))
        --offset;
    return offset;
}

// The character at a base offset; for a mark that opens the text (-1) U+0000, since it stands on
// nothing and so on no word.
char32_t baseCharacter(const GapBuffer& text, int base)
{
    return base >= 0 ? charAt(text, base) : U'\0';
}

char32_t baseAt(const GapBuffer& text, int offset)
{
    return baseCharacter(text, baseOffset(text, offset));
}

bool isNoWordBase(char32_t c)
{
    return !WordCharacters::isWordBase(c);
}

// Neither a word character nor a dot: what ends the word at the caret.
bool endsDottedWord(char32_t c)
{
    return !WordCharacters::isWordBase(c) && c != U'.';
}

// As scanForward, each character classified by its base: the marks after a letter carry its class.
int scanWordsForward(const GapBuffer& text, int pos, int end, bool (*fits)(char32_t base))
{
    const int from = pos + (text.holdsAt(pos, U"\r\n") ? 2 : 1);
    if (from > end - 1)
        return end;
    // The first character looked at may be a mark on one passed over.
    char32_t base = baseAt(text, from);
    for (int i = from; i <= end - 1; ++i) {
        if (const char32_t c = charAt(text, i); !WordCharacters::belongsToPrevious(c))
            base = c;
        if (fits(base))
            return i;
        CoopThread::yield();
    }
    return end;
}

// As scanBackward, each character classified by its base. A letter and the marks after it share a
// class, so the scan goes on from before the letter once it has looked at the last of them.
int scanWordsBackward(const GapBuffer& text, int pos, bool (*fits)(char32_t base))
{
    const int passed = text.holdsAt(pos - 2, U"\r\n") ? 2 : 1;
    for (int a = pos - passed; a >= 1;) {
        const int base = baseOffset(text, a - 1);
        if (fits(baseCharacter(text, base)))
            return a;
        CoopThread::yield();
        a = base;
    }
    return 0;
}
} // namespace

bool CodeEditor::matchesRegex(const std::u32string& pattern, const std::u32string& text)
{
    RegexSearch search(pattern);
    return search.search(text).has_value();
}

int CodeEditor::characterEdge(int offset, bool forward)
{
    const std::shared_ptr<LineManager> table = lines();
    const LineManager::LinePtr line = table->getLine(table->getLineNumberForOffset(offset, 0));
    if (!line)
        return offset;
    const auto [first, last] = line->ClusterAround(*TextStorage(), offset - line->Offset());
    return line->Offset() + (forward ? last : first);
}

bool CodeEditor::isWordCharacterAt(int offset)
{
    const GapBuffer& text = *TextStorage();
    return offset >= 0 && offset < text.Length() && WordCharacters::isWordBase(baseAt(text, offset));
}

bool CodeEditor::IsWhitespace(const std::u32string& text)
{
    return matchesRegex(whiteSpace, text);
}

int CodeEditor::nextAlpha(int pos)
{
    const GapBuffer& text = *TextStorage();
    return characterEdge(scanWordsForward(text, pos, text.Length(), WordCharacters::isWordBase), true);
}

int CodeEditor::nextNonAlpha(int pos)
{
    const GapBuffer& text = *TextStorage();
    return characterEdge(scanWordsForward(text, pos, text.Length(), isNoWordBase), true);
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
    return characterEdge(scanWordsBackward(*TextStorage(), pos, WordCharacters::isWordBase), false);
}

int CodeEditor::previousNonAlpha(int pos)
{
    return characterEdge(scanWordsBackward(*TextStorage(), pos, isNoWordBase), false);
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
    const GapBuffer& text = *TextStorage();
    const int start = scanWordsBackward(text, CaretPos() + 1, endsDottedWord);
    const int end = scanWordsForward(text, CaretPos() - 1, text.Length(), endsDottedWord);
    TextSegment word;
    word.setOffset(start);
    word.setLength(end - start);
    return word;
}
