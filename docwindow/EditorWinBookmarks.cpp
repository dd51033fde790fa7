// Bookmarks of the document window.
#include "docwindow/EditorWin.h"

void EditorWin::toggleBookmark() {}
void EditorWin::reloadBookmarks() {}
