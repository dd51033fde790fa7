// Bookmarks of the document window: the control keeps and draws them; the window toggles the
// caret line's bookmark on a click at the gutter's left edge and keeps a copy of the list.
#include "docwindow/EditorWin.h"

#include "editor/view/CodeEditor.h"

void EditorWin::toggleBookmark()
{
    CodeEditor* const field = mControls.TestField;
    const int line = field->CaretLine();
    if (field->LineHasBookmark(line))
        field->ClearBookmark(line);
    else
        field->AddBookmark(line);
    reloadBookmarks();
}

void EditorWin::reloadBookmarks()
{
    bookmarkIndexes = mControls.TestField->BookmarkList();
}
