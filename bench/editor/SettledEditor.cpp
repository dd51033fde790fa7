/*
 * Brings an editor to rest before a case times it: openInto shows and configures the control,
 * loads the text as UTF-8 bytes and ends in settle, which runs the event loop until marking and
 * highlighting are over.
 */
#include "SettledEditor.h"

#include "HighlightingCase.h"

#include "app/DocumentDecoding.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/TextConvert.h"

#include "tests/platform/WaitInEventLoop.h"

namespace {
// Long enough for the slowest settling any case waits for.
constexpr int deadlineMs = 600000;
} // namespace

void settle(CodeEditor& editor)
{
    // Each wait has its own deadline, and its result is dropped, so a caller is not told of a
    // timeout.
    waitInEventLoop([&] { return !editor.IndentationPending(); }, deadlineMs);
    waitInEventLoop([&] { return !editor.HighLighterTaskBusy(); }, deadlineMs);
}

void openInto(CodeEditor& editor, const std::u32string& text,
              const std::shared_ptr<const HighlightDefinition>& definition)
{
    showAsUsual(editor);
    editor.setEnableLineFoldings(true);
    editor.setSyntaxDefinition(definition);
    DocumentDecoding::loadInto(editor, TextConvert::toQString(text).toUtf8());
    settle(editor);
}
