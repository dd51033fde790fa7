// The Find menu's commands of a document window.
#include "docwindow/EditorWin.h"

bool EditorWin::_FindFind_Action() { return true; }
bool EditorWin::_FindFindNext_Action() { return true; }
bool EditorWin::_FindReplace_Action() { return true; }
bool EditorWin::_FindReplaceFindNext_Action() { return true; }
