// The jump history: the back and forward buttons and the caret lines they return to.
#include "docwindow/EditorWin.h"

void EditorWin::DoNaviSet(int, int, const QString&) {}
void EditorWin::DoNaviJump(int) {}
void EditorWin::DoNaviEnable() {}

void EditorWin::SetSelLine(int line)
{
    for (std::size_t i = mLastLineNum.size() - 1; i > 0; --i)
        mLastLineNum[i] = mLastLineNum[i - 1];
    mLastLineNum[0] = line;
}
