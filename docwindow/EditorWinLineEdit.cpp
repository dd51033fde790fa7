// Marks added to or removed from the start of the selected lines (comment, indent, unindent),
// and tabs turned into spaces.
#include "docwindow/EditorWin.h"

#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "editor/view/CodeEditor.h"
#include "editor/view/RepaintPause.h"
#include "highlight/LinesLock.h"
#include "platform/CaseFold.h"
#include "platform/Ticks.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <algorithm>

namespace {
// Only this many characters at the start of a line are looked at.
constexpr int scanWindowLength = 100;
// With fewer lines than this the selection is left where the last change put it.
constexpr int linesKeptSelected = 3;

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t';
}

// The length of a line without its line ending; -1 when there is no such line.
int textLengthOfLine(CodeEditor& field, int lineIndex)
{
    const auto line = field.private_lines()->getLine(lineIndex);
    return line ? line->Length() - line->delimiterLength : -1;
}

// Where a line is edited within its scan window: the first character, or with anywhere the first
// one that is neither a space nor a Tab; npos for a line with none.
std::size_t editPosition(const std::u32string& window, bool atLineStart)
{
    if (window.empty())
        return std::u32string::npos;
    if (atLineStart)
        return 0;
    const auto found = std::find_if_not(window.begin(), window.end(), isBlank);
    return found == window.end() ? std::u32string::npos : static_cast<std::size_t>(found - window.begin());
}

bool isMark(char32_t c, const std::vector<std::u32string>& marks)
{
    const std::u32string character(1, c);
    return std::any_of(marks.begin(), marks.end(),
                       [&character](const std::u32string& mark) { return CaseFold::equals(character, mark); });
}
} // namespace

void EditorWin::AddDelString(bool remove, const std::vector<std::u32string>& marks, bool atLineStart)
{
    CodeEditor& field = *mControls.TestField;
    if (marks.empty())
        return;
    const int selectionEnd = field.SelStart() + field.SelLength();
    // Before the control has reported a selection, the one it holds says where it starts.
    const int firstLine = lastLine > 0 ? lastLine : field.LineNumAtCharPos(field.SelStart()) + 1;
    const int lastSelectedLine = field.LineNumAtCharPos(selectionEnd) + 1;

    const RepaintPause pause(field);
    // The lines lock is held across the whole run: released between two lines, it would go to the
    // colouring thread, which would colour the lines again before the next one changes.
    const LinesLock lock(field);
    // One undo group for every line, so that one Undo takes the command back however many ticks
    // it runs.
    const int eventID = static_cast<int>(Ticks::now());
    // One run: a block whose lines are marked one by one keeps its fold while it is a block.
    field.changeInOneRun([&] {
        for (int line = firstLine; line <= lastSelectedLine; ++line) {
            // Taken afresh for every line: the lines above may have changed.
            const int start = field.CharPosAtLineNum(line - 1);
            const int length = textLengthOfLine(field, line - 1);
            if (start < 0 || length < 0)
                break;
            const std::u32string window = field.Text(start, std::min(length, scanWindowLength));
            // A comment mark is the first character that is not blank, as it is added: a "!"
            // further on (inside a string, say) is text.
            const std::size_t at = editPosition(window, atLineStart);
            if (at == std::u32string::npos)
                continue;
            if (remove && !isMark(window[at], marks))
                continue;
            // Changed where it stands, not through the selection: a selection kept out of the
            // lines a fold hides would put the change on the next line shown.
            field.setTextOfRange(start + static_cast<int>(at), remove ? 1 : 0, remove ? U"" : marks.front(), eventID);
        }
    });

    if (lastSelectedLine - firstLine + 1 >= linesKeptSelected) {
        const int first = field.CharPosAtLineNum(firstLine - 1);
        const int last = field.CharPosAtLineNum(lastSelectedLine - 1);
        const int lastLength = textLengthOfLine(field, lastSelectedLine - 1);
        if (first < 0 || last < 0 || lastLength < 0)
            return;
        // The caret first, at the first line's start: a selection keeps a caret that lies inside
        // it, and the last change may have left the caret in a line a fold hides.
        field.setCaretPos(first);
        // Up to the last line's end, its line ending left out (the end of the text on the last line),
        // also when a fold hides that line.
        field.selectKeepingHiddenEnds(first, last + lastLength - first);
    }
}

bool EditorWin::_EditTab2Space_Action()
{
    CodeEditor& field = *mControls.TestField;
    const int preferred = QuorvelModule::mPref ? QuorvelModule::mPref->TabWidth : field.TabWidth();
    // A Tab always takes some room: it never vanishes from the text.
    const std::u32string spaces(static_cast<std::size_t>(std::max(1, preferred)), U' ');
    const int scrolled = field.ScrollPosition();

    const std::u32string text = field.Text();
    const std::size_t first = text.find(U'\t');
    if (first != std::u32string::npos) {
        const std::size_t end = text.rfind(U'\t') + 1;
        std::u32string replaced;
        replaced.reserve((end - first) + spaces.size() * 16);
        for (std::size_t i = first; i < end; ++i) {
            if (text[i] == U'\t')
                replaced += spaces;
            else
                replaced += text[i];
        }
        // One change between the first and the last Tab: one step to undo, and the document
        // stays modified.
        field.private_replace(static_cast<int>(first), static_cast<int>(end - first), replaced, true,
                              static_cast<int>(Ticks::now()), false, true);
    }
    field.setSelStart(0);
    field.setScrollPosition(scrolled);
    return true;
}
