// Page setup and printing of the document.
#include "docwindow/EditorWin.h"

bool EditorWin::_FilePageSetup_Action() { return true; }
bool EditorWin::_FilePrint_Action() { return true; }
void EditorWin::print() {}
