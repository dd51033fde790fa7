/*
 * A repeating timer wired to its own tick handler, which looks the editor up through a guarded
 * pointer each time.
 */
#include "editor/view/CaretBlinker.h"

#include "editor/view/CodeEditor.h"

CaretBlinker::CaretBlinker(CodeEditor* owner)
    : Reference(owner)
{
    setInterval(periodMilliseconds);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &CaretBlinker::Action);
    start();
}

void CaretBlinker::Action()
{
    if (CodeEditor* const owner = Reference.data())
        owner->RedrawCaret();
}
