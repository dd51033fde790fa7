// The highlighter: made on first need, started after every change, stopped before the text or
// the definition is replaced and at Close, and given a new syntax definition.
//
// Main thread only. The thread object lives from its first start to Close; stopping it leaves it
// in place with the work list it had, so the next Highlight runs the same object again.
#include "editor/view/CodeEditor.h"

#include "highlight/LineHighlighter.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"

void CodeEditor::Highlight()
{
    HighlightNow();
}

void CodeEditor::HighlightNow()
{
    // A running thread loops until the work list is empty, so it takes up lines added meanwhile.
    if (mHighlighter && mHighlighter->isRunning())
        return;
    // Measured here for the run, which reads it on its own thread: a text just loaded is not
    // painted yet, and the run would colour only the rows a first paint knows of.
    MaxVisibleLines();
    // The run is queued for the baton at once: it begins at the main thread's next yield point.
    highLighterTask(true)->start();
}

LineHighlighter* CodeEditor::highLighterTask(bool create)
{
    if (!mHighlighter && create) {
        mHighlighter = std::make_unique<LineHighlighter>(*this, SyntaxDefinition(), modifiedLines(), TextStorage(),
                                                         lines());
        MessageCenter::registerForMessage(this, Variant::reference(mHighlighter.get()));
    }
    return mHighlighter.get();
}

void CodeEditor::highlightChangedCaretLine(int lineIndex)
{
    // While a run is under way the line was coloured during the change (receiveMessage).
    if (lineIndex >= 0 && !HighLighterTaskBusy())
        highLighterTask(true)->HighlightLine(lineIndex);
}

bool CodeEditor::HighLighterTaskBusy() const
{
    return mHighlighter && mHighlighter->isRunning();
}

void CodeEditor::ReHighlight()
{
    // The line table's report of every line comes back as one changed range for the work list.
    lines()->MarkAllLinesAsChanged();
    Highlight();
}

void CodeEditor::StopHighlighter()
{
    if (!mHighlighter)
        return;
    // The kill returns once the run has ended and its guards have left the old lock.
    if (mHighlighter->isRunning())
        mHighlighter->kill();
    // The lines lock is made again by the next guard.
    if (mLines)
        mLines->linesLock = nullptr;
}

void CodeEditor::setSyntaxDefinition(std::shared_ptr<const HighlightDefinition> definition)
{
    if (definition == mSyntaxDefinition)
        return;
    mSyntaxDefinition = std::move(definition);
    // Stopped before the unfolding rather than after it: a run under way holds the lines lock,
    // and its fold upkeep must not meet the unfolding walk, which yields once per line.
    StopHighlighter();
    lines()->unfoldAll();
    InvalidateAllLines();
    if (CurrentDocumentSymbols)
        CurrentDocumentSymbols->clear();
    modifiedLines()->Clear();
    if (mHighlighter) {
        mHighlighter->definition = mSyntaxDefinition;
        lines()->MarkAllLinesAsChanged();
        // The next paint sets it again; until then the highlighter starts from the top of the view.
        VisibleLineRange().setLength(-1);
        Highlight();
    }
    if (!mSyntaxDefinition)
        raiseEvent(events.HighlightingComplete);
}
