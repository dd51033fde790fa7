#pragma once

#include "dialogs/FindWindow.h"
#include "platform/Beep.h"
#include "platform/Keyboard.h"
#include "platform/ReportGuard.h"

#include <QApplication>

// The find state of a new run: no window, empty terms, both options on, no history, no place of
// this run; the screens, the Option key and the report back to the real ones.
inline void resetFindState()
{
    delete FindWindow::CurrentFindWindow.data();
    FindWindow::CurrentFindWindow = nullptr;
    FindWindow::lastSearchTerm.clear();
    FindWindow::lastReplaceTerm.clear();
    FindWindow::lastIgnoreCaseValue = true;
    FindWindow::lastWrapAroundValue = true;
    FindWindow::findTerms.reset();
    FindWindow::replaceTerms.reset();
    FindWindow::lastLeft = -1;
    FindWindow::lastTop = -1;
    FindWindow::setScreensSource({});
    Keyboard::setOptionKeySource({});
    ReportGuard::setReporter({});
}

// The terms of a history in its order; empty when it was never made.
inline QStringList historyTerms(const std::unique_ptr<FindWindow::TermHistory>& history)
{
    QStringList terms;
    if (history) {
        for (const QString& term : history->keys())
            terms << term;
    }
    return terms;
}

// Counts the beeps from its making.
class BeepCounter {
public:
    int count() const { return Beep::count() - mStart; }

private:
    int mStart = Beep::count();
};
