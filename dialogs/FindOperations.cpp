// The find and replace operations at class level: Find Next, Replace, Replace & Find, Replace All
// and the two term histories. They act on the editor control that last had the focus and work
// from the class-level state alone while no find window is open.
#include "dialogs/FindWindow.h"

#include "editor/view/CodeEditor.h"
#include "editor/view/RepaintPause.h"
#include "highlight/LinesLock.h"
#include "platform/Beep.h"
#include "platform/CoopThread.h"
#include "platform/TextConvert.h"
#include "platform/Ticks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

// Records term in history (made on first use); while a window is open, the new term is also
// appended to its box's list without touching the box's text.
void recordTerm(std::unique_ptr<FindWindow::TermHistory>& history, const QString& term, QComboBox* box)
{
    if (!history)
        history = std::make_unique<FindWindow::TermHistory>();
    if (history->contains(term))
        return;
    history->set(term, true);
    if (box)
        FindWindow::appendRow(box, term);
}

// The open window's message label, cleared; nullptr while no window is open.
QLabel* clearedResults()
{
    FindWindow* const window = FindWindow::CurrentFindWindow;
    if (!window)
        return nullptr;
    window->results()->clear();
    return window->results();
}

// The open window's option boxes become the class-level options.
void copyOptionsFromWindow()
{
    if (FindWindow* const window = FindWindow::CurrentFindWindow) {
        FindWindow::lastIgnoreCaseValue = window->ignoreCase()->isChecked();
        FindWindow::lastWrapAroundValue = window->wrapAround()->isChecked();
    }
}

} // namespace

void FindWindow::addFindTerm()
{
    FindWindow* const window = CurrentFindWindow;
    recordTerm(findTerms, lastSearchTerm, window ? window->txtToFind() : nullptr);
}

void FindWindow::addReplaceTerm()
{
    FindWindow* const window = CurrentFindWindow;
    recordTerm(replaceTerms, lastReplaceTerm, window ? window->txtToReplace() : nullptr);
}

bool FindWindow::findNext()
{
    clearedResults();
    copyOptionsFromWindow();
    if (FindWindow* const window = CurrentFindWindow; window && window->txtToFind()->currentText().isEmpty()) {
        Beep::beep();
        return false;
    }
    return findNext(lastIgnoreCaseValue, lastWrapAroundValue, true, -1);
}

bool FindWindow::findNext(bool ignoreCase, bool wrapAround, bool redraw, int start)
{
    CodeEditor* const field = CodeEditor::CurrentFocusedField();
    if (!field)
        return false;
    addFindTerm();
    if (field->Find(TextConvert::toU32(lastSearchTerm), ignoreCase, wrapAround, redraw, start) >= 0)
        return true;
    Beep::beep();
    if (FindWindow* const window = CurrentFindWindow)
        window->results()->setText(QString::fromLatin1(notFoundMessage));
    return false;
}

void FindWindow::replace()
{
    clearedResults();
    copyOptionsFromWindow();
    CodeEditor* const field = CodeEditor::CurrentFocusedField();
    if (!field)
        return;
    addReplaceTerm();
    field->setSelText(TextConvert::toU32(lastReplaceTerm));
    field->Redraw(false);
}

void FindWindow::replaceAndFind()
{
    replace();
    findNext();
}

void FindWindow::replaceAll()
{
    CodeEditor* const field = CodeEditor::CurrentFocusedField();
    if (!field)
        return;
    // One identifier for every replacement of this run, so that one Undo takes them all back.
    const int eventID = static_cast<int>(Ticks::now());
    addFindTerm();
    addReplaceTerm();
    const std::u32string replacement = TextConvert::toU32(lastReplaceTerm);
    int count = 0;
    {
        const RepaintPause pause(*field);
        // The lines lock is held across the whole run: released between two replacements it
        // would go to the highlighter each time, and every replacement would wait for a line's
        // highlighting and two thread switches.
        const LinesLock lock(*field);
        field->changeInOneRun([&] {
            int position = 0;
            while (findNext(lastIgnoreCaseValue, false, false, position)) {
                const std::uint64_t changesBefore = field->ChangeCount();
                field->private_replace(field->SelStart(), field->SelLength(), replacement, true, eventID, false,
                                       false);
                // A control that refuses the change keeps the hit selected, and searching on from
                // the same place would find it again for ever.
                if (field->ChangeCount() == changesBefore)
                    break;
                ++count;
                position = field->CaretPos();
                CoopThread::yieldAfterSlice();
            }
        });
    }
    if (count >= 1) {
        if (FindWindow* const window = CurrentFindWindow)
            window->results()->setText(QString::number(count) + QString::fromLatin1(replacedSuffix));
    }
}
