// The jump history: the places picked in the find bar's results or reached from a definition
// search, and the back and forward buttons that walk along them. The last four caret lines
// tell where the user stood before the first jump.
#include "docwindow/EditorWin.h"

#include "docwindow/GoForNavi.h"
#include "docwindow/PictureButton.h"
#include "docwindow/WindowPictures.h"
#include "editor/view/CodeEditor.h"

#include <algorithm>

namespace {
// A line walked to stands this many lines below the top of the view, where the text allows.
constexpr int linesAboveWalkedLine = 5;
// By the time a jump is recorded its own selection changes (a result's start, then its length)
// stand at the front of the caret lines: the line before it is normally the third-newest.
constexpr std::size_t lineBeforeJump = 2;
} // namespace

void EditorWin::SetSelLine(int line)
{
    for (std::size_t i = mLastLineNum.size() - 1; i > 0; --i)
        mLastLineNum[i] = mLastLineNum[i - 1];
    mLastLineNum[0] = line;
}

void EditorWin::DoNaviSet(int line, int, const QString&)
{
    if (!mNavi) {
        // Line number 0 is no report: a caret never reported is still where a new window puts
        // it, on the first line (index -1 would name no line, and going back would only beep).
        const int before = std::max(1, mLastLineNum[lineBeforeJump]) - 1;
        mNaviFirst = std::make_shared<GoForNavi>(nullptr, before);
        mNavi = mNaviFirst.get();
    }
    auto entry = std::make_unique<GoForNavi>(mNavi, line);
    GoForNavi* const added = entry.get();
    mNavi->AddChild(std::move(entry));
    mNavi = added;
    DoNaviEnable();
}

void EditorWin::DoNaviJump(int direction)
{
    // Before the first jump the arrows only look disabled: there is nowhere to go.
    if (!mNavi)
        return;
    if (direction == 0) {
        if (mNavi->mParent)
            mNavi = mNavi->mParent;
    } else if (mNavi->mChild) {
        mNavi = mNavi->mChild.get();
    }
    // A line that no longer exists only beeps; the walk has happened all the same.
    CodeEditor* const field = mControls.TestField;
    field->SelectLine(mNavi->mLine, true);
    field->setScrollPosition(mNavi->mLine - linesAboveWalkedLine);
    DoNaviEnable();
}

void EditorWin::DoNaviEnable()
{
    const bool back = mNavi && mNavi->mParent;
    const bool forward = mNavi && mNavi->mChild;
    PictureButton* const backButton = mControls.NaviBtn[0];
    PictureButton* const forwardButton = mControls.NaviBtn[1];
    backButton->setEnabled(back);
    backButton->setBackdrop(back ? GoBacksmall() : GoBacksmallbgdis());
    forwardButton->setEnabled(forward);
    forwardButton->setBackdrop(forward ? GoForwardsmall() : GoForwardsmallsgdis());
}
