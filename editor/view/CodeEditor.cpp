// The control's state and lifecycle: construction, Open and Close, the owned objects made on
// first use, the whole text and the selection as properties, and the setters of the settings.
#include "editor/view/CodeEditor.h"

#include "editor/input/UndoManager.h"
#include "editor/view/CaretBlinker.h"
#include "editor/input/UndoableReplace.h"
#include "highlight/LineHighlighter.h"
#include "highlight/LinesLock.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "platform/CaseFold.h"
#include "platform/DefaultPageSetup.h"
#include "platform/SystemColors.h"
#include "platform/TextConvert.h"
#include "platform/Ticks.h"
#include "textmodel/CharSelectionManager.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QString defaultTextFont = QStringLiteral("System");
constexpr int defaultTextSize = 12;
} // namespace

CodeEditor::CodeEditor(QWidget* parent)
    : QWidget(parent)
{
    // Repaints are held off from here until Event_Open has finished setting the control up.
    setIgnoreRepaint(true);
    // Moves without a button reach the control too: the cursor and the block outline follow them.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Dead keys, a compose key and input methods deliver what they compose only to a control that
    // takes input methods.
    setAttribute(Qt::WA_InputMethodEnabled);
}

CodeEditor::~CodeEditor()
{
    // Event_Close has already released everything when mClosed is set. A control destroyed while
    // still open is released here, without the Close event.
    if (!mClosed)
        releaseForClose();
}

// --- lifecycle

void CodeEditor::Event_Open()
{
    // Set before the Open event goes out, so that a show caused by its handler does not open the
    // control a second time.
    mOpened = true;
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The constructor set this already, but a text assigned before opening ends with repaints
    // allowed again (replaceWholeText).
    setIgnoreRepaint(true);
    // The handler runs before the defaults are filled in: a font or size it sets is kept, and only
    // an empty name or a size of 0 is replaced below.
    raiseEvent(events.Open);
    if (TextFont().isEmpty())
        setTextFont(defaultTextFont);
    if (TextSize() == 0)
        setTextSize(defaultTextSize);
    setCursor(Qt::IBeamCursor);
    cursorIsIbeam = true;
    setFocusPolicy(Qt::StrongFocus);
    mAcceptTabs = true;
    CalculateMaxVerticalSB();
    CalculateMaxHorizontalSB();
    // Dropped text and dropped object identifiers (objectIdMimeType) are accepted.
    setAcceptDrops(true);
    enableBlinker(hasFocus && SelLength() == 0);
    setIgnoreRepaint(false);
    if (TextSelectionColor() == 0x000000)
        setTextSelectionColor(SystemColors::highlightColor());
}

void CodeEditor::Event_Close()
{
    // The owner's Close handler runs after the release, when the highlighter, the blinker and the
    // line table are already gone.
    releaseForClose();
    raiseEvent(events.Close);
}

void CodeEditor::releaseForClose()
{
    // Tells the destructor that the release is done.
    mClosed = true;
    MessageCenter::unregisterReceiver(this);
    // A repaint still posted from the highlighter finds the timer off.
    mRedrawTimer = false;
    // The thread is stopped before its object and the line table go, since it works on those
    // lines.
    StopHighlighter();
    mHighlighter.reset();
    // Destroying the timer ends its ticks. TextStorage() makes a blinker only together with the
    // storage, which stays, so reading the text after Close brings none back.
    caretBlinker = nullptr;
    mLines.reset();
    if (mCurrentfocusedfield == this)
        mCurrentfocusedfield = nullptr;
}

void CodeEditor::showEvent(QShowEvent* event)
{
    // After a show the window's pixels may no longer be what was last painted, so no row of them
    // may be kept.
    mPicture.forget();
    if (!mOpened)
        Event_Open();
    QWidget::showEvent(event);
}

void CodeEditor::changeEvent(QEvent* event)
{
    mPicture.forget();
    QWidget::changeEvent(event);
}

bool CodeEditor::focusNextPrevChild(bool next)
{
    // Tab is a key of the text, not a move to the next control.
    return mAcceptTabs ? false : QWidget::focusNextPrevChild(next);
}

// --- owned objects

std::shared_ptr<GapBuffer> CodeEditor::TextStorage()
{
    // The blinker is made along with the storage and ticks at once. A storage handed in through
    // setTextStorage brings no blinker with it.
    if (!mTextstorage) {
        mTextstorage = std::make_shared<GapBuffer>();
        caretBlinker = std::make_unique<CaretBlinker>(this);
    }
    return mTextstorage;
}

std::shared_ptr<LineManager> CodeEditor::lines()
{
    if (!mLines) {
        mLines = std::make_shared<LineManager>(*TextStorage(), TabWidth());
        // Has the new table's messages delivered to receiveMessage; releaseForClose ends the
        // registration. A table given through setLines is not registered here.
        MessageCenter::registerForMessage(this, Variant::reference(mLines.get()));
    }
    return mLines;
}

std::shared_ptr<UndoManager> CodeEditor::UndoMgr()
{
    if (!mUndomgr)
        mUndomgr = std::make_shared<UndoManager>();
    return mUndomgr;
}

std::shared_ptr<ModifiedLineRangeManager> CodeEditor::modifiedLines()
{
    if (!mModifiedlines)
        mModifiedlines = std::make_shared<ModifiedLineRangeManager>();
    return mModifiedlines;
}

DataRange& CodeEditor::VisibleLineRange()
{
    // Starts as an empty range at 0. setVisibleLineRange puts a new object in its place, so a
    // reference returned here must not be held across that call.
    if (!mVisibleLineRange)
        mVisibleLineRange = std::make_unique<DataRange>(0, 0);
    return *mVisibleLineRange;
}

std::shared_ptr<CharSelectionManager> CodeEditor::HighlightedRanges()
{
    if (!mHighlightedranges)
        mHighlightedranges = std::make_shared<CharSelectionManager>();
    return mHighlightedranges;
}

std::set<int>& CodeEditor::BookmarkTable()
{
    if (!mBookmarktable)
        mBookmarktable = std::make_unique<std::set<int>>();
    return *mBookmarktable;
}

std::set<int>& CodeEditor::invalidLines()
{
    if (!mInvalidlines)
        mInvalidlines = std::make_unique<std::set<int>>();
    return *mInvalidlines;
}

// --- the text and the selection

std::u32string CodeEditor::Text()
{
    const std::shared_ptr<GapBuffer> storage = TextStorage();
    return storage->getText(0, storage->Length());
}

void CodeEditor::setText(const std::u32string& text)
{
    replaceWholeText(static_cast<int>(text.size()), [&](GapBuffer& storage) { storage.setTextForEditing(text); },
                     [&] { return text; });
}

void CodeEditor::setUtf8Text(std::string_view utf8)
{
    // The number of characters is unknown until the bytes are decoded: an e with an acute accent
    // is two bytes but one character. So -1 has the length read from the storage afterwards.
    replaceWholeText(-1, [&](GapBuffer& storage) { storage.setTextFromUtf8(utf8); },
                     [&] { return TextConvert::fromUtf8(std::string(utf8)); });
}

void CodeEditor::replaceWholeText(int length, const std::function<void(GapBuffer&)>& fill,
                                  const std::function<std::u32string()>& newText)
{
    // Comes before the lock because the highlighter takes the same one, and its pass over the old
    // text is of no more use.
    StopHighlighter();
    const LinesLock lock(*this);
    loadingDocument = true;
    setIgnoreRepaint(true);
    // The caret and the selection go to the start while the old text still stands. An offset of
    // 500 would point past the end of a new text of 20 characters.
    mCaretline = 0;
    changeSelection(0, 0, false);
    const std::shared_ptr<GapBuffer> storage = TextStorage();
    if (disableReset) {
        // The record has to be built before fill runs, while Length() and Text() still give the
        // old text. newText() is called only in this branch, so an ordinary load makes no extra
        // copy.
        UndoMgr()->Push(std::make_shared<UndoableReplace>(this, 0, storage->Length(), Text(), newText(),
                                                          std::vector<std::shared_ptr<TextLineAttributes>>(),
                                                          CaretPos(), CurrentEventID));
        disableReset = false;
    } else {
        UndoMgr()->Reset();
    }
    modifiedLines()->Clear();
    // A pass over the old text's lines has nothing left to do.
    mIndentationPending = false;
    // The storage is filled before the line table is told of the new text, because the table is
    // built on that storage.
    fill(*storage);
    ++mChangeCount;
    lines()->setText(length < 0 ? storage->Length() : length);
    // A text of exactly 15000 lines still folds. With folding on, one of 20000 lines sets the flag
    // and switches folding off, and a later one of 300 lines switches it on again. The flag is set
    // only if folding was on, so a second long text in a row does not lose the memory of it.
    if (lines()->Count() > maxLinesForFolding) {
        if (EnableLineFoldings())
            enableLineFoldingSetting = true;
        setEnableLineFoldings(false);
    } else if (enableLineFoldingSetting) {
        setEnableLineFoldings(true);
    }
    // Raised directly: a new text keeps the highlighted ranges.
    raiseEvent(events.TextChanged);
    Highlight();
    InvalidateAllLines();
    // Lifted before Redraw, so that the one repaint for the whole replacement is not held back
    // with the others.
    setIgnoreRepaint(false);
    loadingDocument = false;
    Redraw(false);
}

int CodeEditor::TextLength()
{
    return TextStorage()->Length();
}

std::u32string CodeEditor::SelText()
{
    return TextStorage()->getText(SelStart(), SelLength());
}

void CodeEditor::setSelText(const std::u32string& text)
{
    setTextOfRange(SelStart(), SelLength(), text);
}

void CodeEditor::setTextOfRange(int offset, int length, const std::u32string& text)
{
    // The tick count serves as the undo group's id, so calls within one tick share an id.
    setTextOfRange(offset, length, text, static_cast<int>(Ticks::now()));
}

void CodeEditor::setTextOfRange(int offset, int length, const std::u32string& text, int eventID)
{
    // The id reaches the change through CurrentEventID; private_replace itself is given -1.
    CurrentEventID = eventID;
    private_replace(offset, length, text, true, -1, false, false);
}

void CodeEditor::setSelStart(int value)
{
    // Drops any selection, so a range is selected by setting the start first: start 10, then
    // length 5, selects 10 to 15. In the opposite order nothing stays selected.
    changeSelection(value, 0, false);
    Redraw(false);
}

void CodeEditor::setSelLength(int value)
{
    changeSelection(SelStart(), value, false);
    Redraw(false);
}

void CodeEditor::selectKeepingHiddenEnds(int offset, int length)
{
    changeSelection(offset, length, false, true);
    Redraw(false);
}

void CodeEditor::setCaretPos(int value)
{
    // A caret that already stands there keeps its selection; any other value clears it.
    if (value != CaretPos())
        changeSelection(value, 0, false);
}

QString CodeEditor::Stats()
{
    // Both times are kept in microseconds as doubles, so 1500 is shown as 1.5 ms.
    return TextStorage()->Stats() + QLatin1Char('\n') + QStringLiteral("Last keydown (ms): ")
        + QString::number(keyDownTime / 1000) + QStringLiteral(", last redraw (ms): ")
        + QString::number(redrawTime / 1000) + QStringLiteral(" Sel start: ") + QString::number(SelStart())
        + QStringLiteral(", Sel length: ") + QString::number(SelLength()) + QStringLiteral(", CaretPos:")
        + QString::number(CaretPos());
}

// --- settings

void CodeEditor::repaintAll()
{
    // For settings that change how the rows look. The setters of the frame colour, the caret
    // colour and the right margin ask for a Redraw alone.
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::setBackColor(Color value)
{
    mBackColor = value;
    repaintAll();
}

void CodeEditor::setBorder(bool value)
{
    mDrawFrame = value;
    repaintAll();
}

void CodeEditor::setBorderColor(Color value)
{
    mFrameColor = value;
    Redraw(false);
}

void CodeEditor::setCaretColor(Color value)
{
    mCaretColor = value;
    Redraw(false);
}

void CodeEditor::setDirtyLinesColor(Color value)
{
    mDirtylinescolor = value;
    repaintAll();
}

void CodeEditor::setDisplayDirtyLines(bool value)
{
    mDisplaydirtylines = value;
    repaintAll();
}

void CodeEditor::setDisplayInvisibleCharacters(bool value)
{
    mDisplayInvisibleCharacters = value;
    updateDesiredColumn(-1);
    repaintAll();
}

void CodeEditor::setDisplayLineNumbers(bool value)
{
    mDisplayLineNumbers = value;
    updateDesiredColumn(-1);
    repaintAll();
}

void CodeEditor::setDisplayRightMarginMarker(bool value)
{
    mDisplayrightmarginmarker = value;
    Redraw(false);
}

void CodeEditor::setGutterBackgroundColor(Color value)
{
    mGutterBackgroundColor = value;
    repaintAll();
}

void CodeEditor::setGutterSeparationLineColor(Color value)
{
    mGutterSeparationLineColor = value;
    repaintAll();
}

void CodeEditor::setIndentVisually(bool value)
{
    // Re-indenting goes over the whole text, so a value that changes nothing must not start it.
    if (value == mIndentVisually)
        return;
    mIndentVisually = value;
    ReindentText();
}

void CodeEditor::setKeepEntireTextIndented(bool value)
{
    if (value == mKeepEntireTextIndented)
        return;
    mKeepEntireTextIndented = value;
    ReindentText();
}

void CodeEditor::setLeftMarginOffset(int value)
{
    mLeftMarginOffset = value;
    repaintAll();
}

void CodeEditor::setLineNumbersColor(Color value)
{
    mLineNumbersColor = value;
    repaintAll();
}

void CodeEditor::setLineNumbersTextFont(const QString& value)
{
    mLinenumberstextfont = value;
    // The gutter width is kept for as long as the number of lines stays the same. A new font
    // changes no count, so the width has to be dropped here to be measured again.
    setLineNumOffset(0);
    repaintAll();
}

void CodeEditor::setLineNumbersTextSize(int value)
{
    mLinenumberstextsize = value;
    setLineNumOffset(0);
    repaintAll();
}

void CodeEditor::setReadOnly(bool value)
{
    // Nor does a read-only control take what an input method composes, and the input method hears
    // of the change at once: what it is composing goes in first, while the text still takes it.
    if (value)
        setAttribute(Qt::WA_InputMethodEnabled, false);
    mReadOnly = value;
    if (value)
        setPreedit({});
    else
        setAttribute(Qt::WA_InputMethodEnabled, true);
    // A read-only control shows no blinking caret; a writable one blinks again where it would.
    enableBlinker(!value && hasFocus && SelLength() == 0);
}

int CodeEditor::RightMarginAtPixel()
{
    // 0 stands for not set: the first read takes the page width and keeps it. Setting 0 has it
    // taken again at the next read.
    if (mRightmargin == 0)
        mRightmargin = DefaultPageSetup::pageWidth();
    return mRightmargin;
}

void CodeEditor::setRightMarginAtPixel(int value)
{
    mRightmargin = value;
    Redraw(false);
}

void CodeEditor::setTabWidth(int value)
{
    mIndentString.clear();
    // At least one column: 0 and negative widths become 1, and the line table is given this
    // corrected value.
    mTabwidth = std::max(1, value);
    lines()->setTabWidth(mTabwidth);
    // Tabs now end elsewhere, so the column that vertical caret moves aim at is worked out again.
    updateDesiredColumn(-1);
    repaintAll();
}

void CodeEditor::setTextColor(Color value)
{
    mTextColor = value;
    repaintAll();
}

void CodeEditor::setTextFont(const QString& value)
{
    // Names are compared without regard to case: "system" after "System" changes nothing and
    // measures nothing again.
    if (CaseFold::equals(value, mTextFont))
        return;
    mTextFont = value;
    // Has the row height measured again. It comes before the scroll ranges are worked out, since
    // how many rows fit depends on it.
    setTextHeight(0);
    InvalidateAllLines();
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    Redraw(false);
}

void CodeEditor::setTextSelectionColor(Color value)
{
    // Black counts as no colour chosen and gives the system's highlight colour, here as in
    // Event_Open. No repaint is asked for.
    mTextselectioncolor = value == 0x000000 ? SystemColors::highlightColor() : value;
}

void CodeEditor::setTextSize(int value)
{
    if (value == mTextSize)
        return;
    mTextSize = value;
    setTextHeight(0);
    // The longest line keeps its length but not its width in pixels. The old measure is dropped
    // first, then the line is handed over to be measured in the new size, and only then is the
    // horizontal range worked out.
    lastLongestLineLength = 0;
    lastLongestLinePixels = 0;
    MaxLineLengthChanged(lines()->LongestLineIdx());
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    repaintAll();
}
