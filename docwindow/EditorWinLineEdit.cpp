// Marks added to or removed from the start of the selected lines, and tabs turned into spaces.
#include "docwindow/EditorWin.h"

void EditorWin::AddDelString(bool, const std::vector<std::u32string>&, bool) {}
bool EditorWin::_EditTab2Space_Action() { return true; }
