// Character-class scanners: the word-wise moves, deletions and double clicks look for the next or
// previous character of a class, read one at a time from the buffer. A scan yields after every
// character that does not fit, so a long one lets the highlighter run; scans are meant for the
// length of a word or a line.
//
// Both directions pass over the character next to pos (a CR+LF counting as one): a forward scan
// starts at pos + 1, a backward one looks first at pos - 2 (answering the offset just after what it
// finds). Callers that want that character looked at pass pos - 1 or pos + 1; CurrentWord looks at
// the characters either side of the caret.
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
// The word scans step over whole characters: a flag, an emoji sequence, a blank with an accent on
// it are several code points, and a word move or deletion that ended between them would leave a
// broken character behind, or that counted each of them would take a flag where it takes an emoji
// of one. The character passed over next to pos is the whole one pos lies inside of or beside, so
// that from inside a character a scan goes as from the edge it moves away from; the characters
// are those the line's layout keeps together (TextLine::charactersAround).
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

// Steps over whole characters, as the lines find them (TextLine::charactersAround): the stretch of
// a line read for one step serves the steps after it, so that a scan over a run of flags or of
// letters with marks reads it once, not once a character. A line ending is one character, CR+LF
// included.
class CharacterSteps {
public:
    CharacterSteps(const LineManager& table, const GapBuffer& text)
        : mTable(table)
        , mText(text)
    {
    }

    // The character that offset lies inside, as its start and end; {offset, offset} where one
    // begins there.
    std::pair<int, int> around(int offset)
    {
        offset = std::clamp(offset, 0, mText.Length());
        if (mKnown.holds(offset))
            return mKnown.around(offset);
        const LineManager::LinePtr line = mTable.getLine(mTable.getLineNumberForOffset(offset, 0));
        if (!line)
            return {offset, offset};
        if (offset > line->textEnd() && offset < line->Offset() + line->Length())
            return {line->textEnd(), line->Offset() + line->Length()};
        mKnown = line->charactersAround(mText, offset - line->Offset());
        return mKnown.around(offset);
    }
    // Where the character that begins at offset ends; the text's length at its end.
    int after(int offset) { return std::max(around(offset + 1).second, std::min(offset + 1, mText.Length())); }
    // Where the character that ends at offset begins; 0 at the text's start.
    int before(int offset) { return std::min(around(offset - 1).first, std::max(offset - 1, 0)); }

private:
    const LineManager& mTable;
    const GapBuffer& mText;
    CharacterStretch mKnown{0};
};

// The first character from the one at from on, up to end, whose base fits: where it begins, else
// end. A character is classified by its base: a letter with its marks, a flag, an emoji with its
// skin tone or a keycap each count as one character of their first code point's class.
int scanWordsForward(CharacterSteps& steps, const GapBuffer& text, int from, int end, bool (*fits)(char32_t base))
{
    for (int i = from; i < end; i = steps.after(i)) {
        if (fits(baseAt(text, i)))
            return i;
        CoopThread::yield();
    }
    return end;
}

// The nearest character from the one that ends at from back whose base fits: where it ends, else 0.
int scanWordsBackward(CharacterSteps& steps, const GapBuffer& text, int from, bool (*fits)(char32_t base))
{
    for (int i = from; i > 0;) {
        const int start = steps.before(i);
        if (fits(baseAt(text, start)))
            return i;
        CoopThread::yield();
        i = start;
    }
    return 0;
}

// The word scans pass over the character next to pos, whole: from inside a character, as from its
// edge they move away from.
int nextWordScan(const LineManager& table, const GapBuffer& text, int pos, bool (*fits)(char32_t base))
{
    CharacterSteps steps(table, text);
    return scanWordsForward(steps, text, steps.after(steps.around(pos).first), text.Length(), fits);
}

int previousWordScan(const LineManager& table, const GapBuffer& text, int pos, bool (*fits)(char32_t base))
{
    CharacterSteps steps(table, text);
    return scanWordsBackward(steps, text, steps.before(steps.around(pos).second), fits);
}
} // namespace

bool CodeEditor::matchesRegex(const std::u32string& pattern, const std::u32string& text)
{
    RegexSearch search(pattern);
    return search.search(text).has_value();
}

int CodeEditor::characterEdge(int offset, bool forward)
{
    CharacterSteps steps(*lines(), *TextStorage());
    const auto [first, last] = steps.around(offset);
    return forward ? last : first;
}

bool CodeEditor::isWordCharacterAt(int offset)
{
    const GapBuffer& text = *TextStorage();
    return offset >= 0 && offset < text.Length()
        && WordCharacters::isWordBase(baseAt(text, characterEdge(offset, false)));
}

bool CodeEditor::IsWhitespace(const std::u32string& text)
{
    return matchesRegex(whiteSpace, text);
}

int CodeEditor::nextAlpha(int pos)
{
    return nextWordScan(*lines(), *TextStorage(), pos, WordCharacters::isWordBase);
}

int CodeEditor::nextNonAlpha(int pos)
{
    return nextWordScan(*lines(), *TextStorage(), pos, isNoWordBase);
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
    return previousWordScan(*lines(), *TextStorage(), pos, WordCharacters::isWordBase);
}

int CodeEditor::previousNonAlpha(int pos)
{
    return previousWordScan(*lines(), *TextStorage(), pos, isNoWordBase);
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
    // The characters on both sides of the caret are looked at, the one it lies inside of whole.
    const GapBuffer& text = *TextStorage();
    CharacterSteps steps(*lines(), text);
    const auto [before, after] = steps.around(CaretPos());
    const int start = scanWordsBackward(steps, text, after, endsDottedWord);
    const int end = scanWordsForward(steps, text, before, text.Length(), endsDottedWord);
    TextSegment word;
    word.setOffset(start);
    word.setLength(end - start);
    return word;
}
