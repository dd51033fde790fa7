// The highlighter: its definition, starting and stopping it.
#include "editor/view/CodeEditor.h"

#include "highlight/LineHighlighter.h"
#include "textmodel/LineManager.h"

void CodeEditor::setSyntaxDefinition(std::shared_ptr<const HighlightDefinition> definition)
{
    mSyntaxDefinition = std::move(definition);
}

void CodeEditor::Highlight()
{
    // The thread that works through the dirty lines is made when colouring is first wanted;
    // the plain lines of the line table stand until then.
}

void CodeEditor::StopHighlighter()
{
    if (mHighlighter && mHighlighter->isRunning())
        mHighlighter->kill();
    // The lines lock is made again by the next guard.
    if (mLines)
        mLines->linesLock = nullptr;
}
