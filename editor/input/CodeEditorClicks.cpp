// Double and triple clicks, recognised on the releases in the text from the time and the distance
// since the previous one, and the step to the next placeholder. A double click selects the unit
// at the caret (placeholder, bracketed text, blanks, word or run of other characters), a triple
// click the caret's line.
#include "editor/view/CodeEditor.h"

#include "platform/CoopThread.h"
#include "platform/DoubleClickTime.h"
#include "platform/Ticks.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"
#include "textmodel/TextPlaceholder.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Two releases at most this many pixels apart, in x and in y, may belong to one click.
constexpr int clickTolerance = 4;
// The interval when the system reports none.
constexpr int defaultDoubleClickTicks = 30;

int doubleClickInterval()
{
    const int ticks = DoubleClickTime::ticks();
    return ticks > 0 ? ticks : defaultDoubleClickTicks;
}

bool closeTo(int x, int y, int lastX, int lastY)
{
    return std::abs(x - lastX) <= clickTolerance && std::abs(y - lastY) <= clickTolerance;
}

bool isOpeningBracket(const std::u32string& ch)
{
    return ch == U"(" || ch == U"[" || ch == U"{";
}
} // namespace

bool CodeEditor::checkDoubleClick(int x, int y)
{
    const int now = static_cast<int>(Ticks::now());
    bool doubleClick = false;
    if (now - lastClickTicks <= doubleClickInterval()) {
        doubleClick = closeTo(x, y, lastMouseUpX, lastMouseUpY);
        isDoubleClick = doubleClick;
        if (doubleClick)
            handleDoubleClick();
    }
    lastClickTicks = now;
    lastMouseUpX = x;
    lastMouseUpY = y;
    return doubleClick;
}

bool CodeEditor::checkTripleClick(int x, int y)
{
    if (!isDoubleClick)
        return false;
    // Timed from the double click's release, which the double-click test recorded: three quick
    // clicks select the line, whenever the last triple click was.
    const int now = static_cast<int>(Ticks::now());
    const bool tripleClick =
        now - lastClickTicks <= doubleClickInterval() && closeTo(x, y, lastMouseUpX, lastMouseUpY);
    if (tripleClick)
        handleTripleClick();
    lastTripleClickTicks = now;
    lastMouseUpX = x;
    lastMouseUpY = y;
    isDoubleClick = false;
    return tripleClick;
}

void CodeEditor::handleDoubleClick()
{
    const int caret = CaretPos();
    const std::shared_ptr<GapBuffer> storage = TextStorage();
    // Where the character taken stands: a bracket is matched from there, not from the caret.
    int at = caret;
    std::u32string ch = storage->getCharAt(caret);
    // A click at the end of a word takes the word, also at the end of the text, where there is no
    // character.
    if (ch.empty() || IsWhitespace(ch)) {
        at = std::max(caret - 1, 0);
        ch = storage->getCharAt(at);
    }

    int offset = 0;
    int length = 0;
    const LineManager::LinePtr line = lines()->getLine(CaretLine());
    if (line && line->PlaceholderForOffset(caret + 1)) {
        // A caret inside a placeholder: changeSelection selects it whole.
        offset = caret + 1;
    } else if (IsBlockChar(ch)) {
        std::u32string partner;
        const bool opening = isOpeningBracket(ch);
        const int match = opening ? NextBlockChar(ch, at, partner) : PreviousBlockChar(ch, at, partner);
        if (match < 0) {
            // A bracket without a partner encloses nothing: the caret stays where the click put it.
            offset = caret;
        } else {
            offset = opening ? at + 1 : match + 1;
            length = opening ? match - at - 1 : at - (match + 1);
        }
    } else if (IsWhitespace(ch)) {
        offset = previousNonWhitespace(caret);
        length = nextNonWhitespace(caret, -1) - offset;
    } else if (isWordCharacterAt(at)) {
        offset = previousNonAlpha(caret);
        length = nextNonAlpha(caret) - offset;
    } else {
        // The run of characters between two words.
        offset = previousAlpha(caret);
        length = nextAlpha(caret) - offset;
    }
    if (length > 0) {
        // What is selected is whole characters (a run of blanks may end between a blank and an
        // accent on it); a placeholder or an empty range keeps its place.
        const int end = characterEdge(offset + length, true);
        offset = characterEdge(offset, false);
        length = end - offset;
    }
    // A bracket's partner or a run of blanks may lie in lines a fold hides.
    RevealRange(offset, length);
    changeSelection(offset, length, true);
    Redraw(false);
}

void CodeEditor::handleTripleClick()
{
    SelectLine(CaretLine(), true);
}

void CodeEditor::SelectNextPlaceholder()
{
    const std::shared_ptr<LineManager> table = lines();
    const int first = CaretLine();
    // The search takes placeholders that begin after this offset.
    int after = CaretPos();
    const auto search = [&](int from, int to) {
        for (int i = from; i <= to; ++i) {
            const LineManager::LinePtr line = table->getLine(i);
            // Lines hidden in a folded block are passed over.
            if (line && line->visible()) {
                if (const auto placeholder = line->NextPlaceholderFromOffset(after)) {
                    changeSelection(line->Offset() + placeholder->Offset() + placeholder->Length() / 2, 0, false);
                    Redraw(false);
                    return true;
                }
                // From the next line on, a placeholder at its very start counts too.
                after = line->Offset() + line->Length() - 1;
            }
            CoopThread::yield();
        }
        return false;
    };
    if (search(first, table->Count() - 1))
        return;
    // Once round from the start of the text, the caret's line included.
    after = -1;
    search(0, first);
}
