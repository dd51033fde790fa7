/*
 * Puts one editor control into the state a document window gives it, overlays the settings fixed
 * for the comparison, and answers questions about what it shows. The constructor does the whole
 * set-up and shows the control; open then loads a text and notes how many highlighting reports had
 * come before it. The view questions start from the line range of the last paint, so a repaint has
 * to come before they mean anything. The questions about progress combine the report counter, the
 * highlighter's task and its list of waiting lines.
 */
#include "DocumentControl.h"

#include "OpenPath.h"

#include "app/PreferClass.h"
#include "docwindow/EditorWin.h"
#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "highlight/LinesLock.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "platform/Resources.h"
#include "textmodel/DataRange.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QApplication>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// What the comparison fixes for every widget.
const QString comparedFont = QStringLiteral("DejaVu Sans Mono");
constexpr int comparedFontPixels = 13;
constexpr int comparedTabWidth = 4;

// The window's own settings of its control, as EditorWin::createEditorArea gives them.
void setUpAsTheWindowMakesIt(CodeEditor& field)
{
    field.AutoCloseBrackets = false;
    field.AutocompleteAppliesStandardCase = true;
    field.AutoIndentNewLines = true;
    field.setBackColor(0xFFFFFF);
    field.setBorder(true);
    field.setBorderColor(0x888888);
    field.BracketHighlightColor = 0xEC56C0;
    field.setCaretColor(0x000000);
    field.setCaretPos(0);
    field.ClearHighlightedRangesOnTextChange = false;
    field.setDirtyLinesColor(0xFF9999);
    field.disableReset = false;
    field.setDisplayDirtyLines(true);
    field.setDisplayInvisibleCharacters(false);
    field.setDisplayLineNumbers(true);
    field.setDisplayRightMarginMarker(false);
    field.EnableAutocomplete = true;
    field.setEnableLineFoldings(true);
    field.enableLineFoldingSetting = false;
    field.setGutterBackgroundColor(0xEEEEEE);
    field.setGutterSeparationLineColor(0x888888);
    field.HighlightBlocksOnMouseOverGutter = true;
    field.HighlightMatchingBrackets = true;
    field.HighlightMatchingBracketsMode = 1;
    field.setIgnoreRepaint(false);
    field.IndentPixels = 16;
    field.setIndentVisually(false);
    field.setKeepEntireTextIndented(false);
    field.setLeftMarginOffset(6);
    field.setLineNumbersColor(0x888888);
    // Font, text sizes and tab width set here last only until applyComparedSettings replaces them
    // near the end of the constructor.
    field.setLineNumbersTextFont(QStringLiteral("System"));
    field.setLineNumbersTextSize(11);
    field.setReadOnly(false);
    field.setRightMarginAtPixel(0);
    field.RightScrollMargin = 150;
    field.setScrollPosition(0);
    field.setScrollPositionX(0);
    field.setTabWidth(0);
    field.setTextColor(0x000000);
    field.setTextFont(QStringLiteral("System"));
    field.setTextSelectionColor(0x000000);
    field.setTextSize(12);
    field.setThickInsertionPoint(true);
}

// What every widget of the comparison is given: the same font and size, line numbers, tab width
// and indentation, and no completion or closing brackets, which the others do not offer (a
// suggestion could also take a typed Return).
void applyComparedSettings(CodeEditor& field)
{
    field.setTextFont(comparedFont);
    field.setTextSize(comparedFontPixels);
    field.setLineNumbersTextFont(comparedFont);
    field.setLineNumbersTextSize(comparedFontPixels);
    field.setDisplayLineNumbers(true);
    field.setTabWidth(comparedTabWidth);
    field.AutoIndentNewLines = true;
    field.EnableAutocomplete = false;
    field.AutoCloseBrackets = false;
}

// Searches the context tree depth first and stops at the first block context. A line context with
// a block context nested in it therefore gives true; null entries are passed over and an empty
// list gives false.
bool leavesContextOpen(const std::vector<std::shared_ptr<HighlightContext>>& contexts)
{
    return std::any_of(contexts.begin(), contexts.end(), [](const std::shared_ptr<HighlightContext>& context) {
        return context && (context->isBlockContext() || leavesContextOpen(context->subContexts()));
    });
}

} // namespace

// Gives nullptr both when the resource has no path and when loading fails. The definition is
// filled while still mutable and handed out as const, so several controls can share it.
std::shared_ptr<const HighlightDefinition> DocumentControl::shippedDefinition()
{
    const QString path = Resources::filePath(QStringLiteral("vuveZIZED.txt"));
    auto definition = std::make_shared<HighlightDefinition>();
    if (path.isEmpty() || !definition->LoadFromXml(path))
        return nullptr;
    return definition;
}

DocumentControl::DocumentControl(std::shared_ptr<const HighlightDefinition> definition)
{
    // Has to be worked out before the definition is moved into the control below; without a
    // definition it stays false.
    mContextsSpanLines = definition && leavesContextOpen(definition->subContexts());
    // The lambda keeps this, which holds because the class cannot be copied. The counter goes up
    // before the callback runs, so a callback that compares completeReports with an earlier value
    // already sees this report.
    mControl.events.HighlightingComplete = [this](CodeEditor&) {
        ++mCompleteReports;
        if (onHighlightingComplete)
            onHighlightingComplete();
    };

    // As the window's constructor: its settings, the control's Open, then the window's Open
    // (EditorWin::Event_Open): the shared definition, folding as it allows, the focus, the
    // preferences, the indentation of the (empty) text and no undo history.
    setUpAsTheWindowMakesIt(mControl);
    mControl.Event_Open();
    if (definition) {
        // Read before the move on the next line, which leaves definition empty.
        const bool blocks = definition->SupportsCodeBlocks();
        mControl.setSyntaxDefinition(std::move(definition));
        mControl.setEnableLineFoldings(blocks);
    }
    mControl.setFocus();
    EditorWin::applyPreferences(mControl, PreferClass());
    // Comes after applyPreferences so that the compared values win over the preferences, and
    // before ReindentText so that the indentation is done with the final tab width.
    applyComparedSettings(mControl);
    mControl.ReindentText();
    mControl.ResetUndo();

    mControl.resize(width, height);
    mControl.show();
    mControl.activateWindow();
    // Handles the events that showing and resizing queued, so that they do not fall into the first
    // time a case measures.
    QApplication::processEvents();
}

void DocumentControl::open(QByteArrayView bytes)
{
    // Taken before the text is loaded, so a report that comes during the open already counts for
    // it. With 3 reports so far, highlightingComplete needs a fourth.
    mReportsAtOpen = mCompleteReports;
    openAsTheProgramDoes(mControl, bytes);
}

int DocumentControl::firstLineInView()
{
    return mControl.VisibleLineRange().Offset();
}

int DocumentControl::rowsPerPage()
{
    // Whole-number division drops a row that is cut off: a height of 800 with rows of 15 gives 53,
    // and the 5 pixels left over are not counted.
    return mControl.height() / mControl.TextHeight();
}

int DocumentControl::lastLineInView()
{
    const LinesLock lock(mControl);
    const std::shared_ptr<LineManager> table = mControl.private_lines();
    const DataRange& painted = mControl.VisibleLineRange();
    const int rows = rowsPerPage();
    int shown = 0;
    int last = painted.Offset();
    for (int i = painted.Offset(); i < painted.Offset() + painted.Length() && shown < rows; ++i) {
        // A line that was never made comes back null and is counted as a shown row; only a line
        // known to be hidden is skipped.
        const TextLine* const line = table->madeLine(i);
        if (line && !line->visible())
            continue;
        last = i;
        ++shown;
    }
    return last;
}

bool DocumentControl::viewHighlighted()
{
    // Held over the whole loop, since lineHighlighted reads the line table without taking the lock
    // itself.
    const LinesLock lock(mControl);
    const DataRange& painted = mControl.VisibleLineRange();
    // An empty range means there is nothing painted to judge, so a wait on this answer goes on
    // instead of ending at once.
    if (painted.Length() <= 0)
        return false;
    for (int i = painted.Offset(); i < painted.EndOffset(); ++i) {
        if (!lineHighlighted(i))
            return false;
    }
    return true;
}

// Stricter than viewHighlighted: a line may have been highlighted once and still be in the work
// list to be done again, so the waiting ranges are checked too.
bool DocumentControl::viewInFinalColours()
{
    const LinesLock lock(mControl);
    const DataRange& painted = mControl.VisibleLineRange();
    if (painted.Length() <= 0)
        return false;
    const std::vector<DataRange> waiting = mControl.modifiedLines()->Ranges();
    for (int i = painted.Offset(); i < painted.EndOffset(); ++i) {
        if (!lineHighlighted(i))
            return false;
    }
    for (const DataRange& range : waiting) {
        // A line in view waits to be highlighted again. With contexts that span lines, so does a
        // line above it whose end context its highlighting may carry down into the view.
        if (range.EndOffset() > painted.Offset() && range.Offset() < painted.EndOffset())
            return false;
        if (mContextsSpanLines && range.Offset() < painted.EndOffset())
            return false;
    }
    return true;
}

bool DocumentControl::lineHighlighted(int lineIndex)
{
    // The paint made the lines it drew; a line it did not make was not drawn.
    const TextLine* const line = mControl.private_lines()->madeLine(lineIndex);
    if (!line)
        return false;
    // Nothing here needs colour, so the highlighter is not waited for. Length counts the line
    // ending, so an empty line ended by one line feed gives 1 - 1 = 0.
    if (!line->visible() || line->Length() - line->delimiterLength == 0)
        return true;
    return line->isHighlighted();
}

bool DocumentControl::highlighterAtWork()
{
    // Either sign is enough: the task may be busy with the list already empty, or lines may wait
    // while no task runs yet.
    return mControl.HighLighterTaskBusy() || mControl.modifiedLines()->RangeCount() > 0;
}

long long DocumentControl::linesWaiting()
{
    long long waiting = 0;
    for (const DataRange& range : mControl.modifiedLines()->Ranges())
        waiting += range.Length();
    return waiting;
}

bool DocumentControl::highlightingComplete()
{
    // Both halves are needed. A report may come while further lines wait, and an idle highlighter
    // without a new report may not have begun on the opened text.
    return mCompleteReports > mReportsAtOpen && !highlighterAtWork();
}

std::u32string DocumentControl::lineText(int lineIndex)
{
    std::u32string text = mControl.GetLine(lineIndex);
    // Takes off each trailing line feed and carriage return, so "abc\r\n" gives "abc"; a line
    // holding nothing else becomes empty.
    while (!text.empty() && (text.back() == U'\n' || text.back() == U'\r'))
        text.pop_back();
    return text;
}
