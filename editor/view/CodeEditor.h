#pragma once

#include "editor/input/Preedit.h"
#include "editor/view/CaretPicture.h"
#include "editor/view/CodeEditorEvents.h"
#include "editor/view/SymbolLineSet.h"
#include "editor/view/WindowPicture.h"
#include "highlight/HighlighterOwner.h"
#include "platform/Color.h"
#include "textmodel/DataRange.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <atomic>
#include <chrono>
#include <QString>
#include <QStringConverter>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class AutocompleteOptions;
class CaretBlinker;
class CharSelection;
class CharSelectionManager;
class CodeEditorPrinter;
class QTimer;
class DocumentSymbol;
class GapBuffer;
class HighlightDefinition;
class LineGraphics;
class LineHighlighter;
class LineManager;
class Message;
class ModifiedLineRangeManager;
class QInputMethodEvent;
class QMenu;
class QMimeData;
class QPainter;
class QScrollBar;
class SuggestionWindow;
class TextLine;
class TextSegment;
class UndoManager;
class Variant;
class VariantDictionary;

// The code-editor control: one document's text in a gap buffer with its line table on top, its
// undo history, its highlighter, and everything needed to show and edit it. The owner window
// binds handlers to `events`, calls Event_Open() (the first show does it if nobody did) and
// Event_Close() from its closeEvent, hands over its scroll bars and reads and sets the
// properties below; the control tells it everything through the events.
//
// Main thread only, except the members the highlighter calls (HighlighterOwner). Every change of
// the text runs under the lines lock (a LinesLock on this control), so the highlighter, which
// takes the same lock, never sees half a change. Only changeSelection and, for moves with Shift,
// moveSelectionEnd write the selection and the caret (through storeSelection).
//
// Members are grouped by subject; each group names the file that holds it.
class CodeEditor : public QWidget, public HighlighterOwner {
    Q_OBJECT

public:
    // Dropped raw data of this type carries an object's identifier.
    static constexpr const char* objectIdMimeType = "application/x-quorvel-objectid";
    // A text of more lines than this switches folding off while it is loaded.
    static constexpr int maxLinesForFolding = 15000;

    explicit CodeEditor(QWidget* parent = nullptr);
    ~CodeEditor() override;

    CodeEditorEvents events;

    // --- lifecycle (CodeEditor.cpp)
    void Event_Open();
    void Event_Close();

    // --- painting (CodeEditorPaint.cpp)
    // The Paint event: draws everything in view into g (paintEvent hands it the widget's painter).
    void Event_Paint(QPainter& g);

    // --- completion (editor/input/CodeEditorCompletion.cpp)
    // Asks the owner for the options of the word at the caret and keeps them; true when some.
    bool fetchAutocompleteOptions();
    // The owner's last answer for the word at the caret; nullptr when none.
    std::shared_ptr<AutocompleteOptions> CurrentAutocompleteOptions() const { return mCurrentAutocompleteOptions; }
    // The completion command: accepts the trailing suggestion, else opens the pop-up.
    void AutocompleteManual();
    // Writes a chosen option into the text in place of the part it completes.
    void AutocompleteOptionSelected(const std::u32string& option);
    // Forgets a pop-up closed without a choice.
    void AutocompleteCancelled(bool refocus);
    // The keyboard focus back from the pop-up, to this control in its window.
    void takeFocusBack();
    SuggestionWindow* CurrentSuggestionWindow() const;

    // --- printing (CodeEditorPrinting.cpp)
    // A printer of this control's lines onto g, which gets the control's plain text font.
    std::unique_ptr<::CodeEditorPrinter> CodeEditorPrinter(QPainter* g);

    // --- shared pictures of the gutter and the right margin (CodeEditorGutter.cpp)
    // Null while the bundle's picture cannot be read; the next call tries again.
    static const QImage& BookmarkImage();
    static const QImage& BlockStartImage();
    static const QImage& BlockEndImage();
    static const QImage& BlockFoldedImage();
    static const QImage& RightMarginLineImage();

    // --- class-level
    // The control that got the focus last; cleared only by that control's Close.
    static CodeEditor* CurrentFocusedField() { return mCurrentfocusedfield.data(); }

    // --- owned objects, made on first use (CodeEditor.cpp)
    std::shared_ptr<UndoManager> UndoMgr();
    void setUndoMgr(std::shared_ptr<UndoManager> manager) { mUndomgr = std::move(manager); }
    DataRange& VisibleLineRange() override;
    void setVisibleLineRange(const DataRange& range) { mVisibleLineRange = std::make_unique<DataRange>(range); }

    // --- the text and the selection (CodeEditor.cpp)
    std::u32string Text();
    void setText(const std::u32string& text);
    // The same for a text in UTF-8 (decoded as TextConvert::decodeUtf8 does), decoded straight into
    // the storage: a loaded file needs no copy of its whole text on the way.
    void setUtf8Text(std::string_view utf8);
    int TextLength();
    std::u32string SelText();
    void setSelText(const std::u32string& text);
    // What assigning SelText does, done to a range instead of the selection: one undoable change
    // stamped with this tick, the caret after it. A line hidden by a fold can be changed so, though
    // no selection moves into one.
    void setTextOfRange(int offset, int length, const std::u32string& text);
    // The same in the undo group eventID, which stays the open one: a command that changes many
    // ranges takes its id from the clock once, and is one step to undo however many ticks it runs.
    void setTextOfRange(int offset, int length, const std::u32string& text, int eventID);
    // Selects the range with its ends where they are, also in lines hidden by a fold, where a
    // selection made before the fold may end: a command that edited such lines leaves them
    // selected, and no line it left alone.
    void selectKeepingHiddenEnds(int offset, int length);
    int SelStart() const { return mSelStart; }
    void setSelStart(int value);
    int SelLength() const { return mSelLength; }
    void setSelLength(int value);
    int CaretPos() const { return mCaretPos; }
    void setCaretPos(int value);
    int CaretLine() const { return mCaretline; }
    QString Stats();

    // --- display and behaviour settings (CodeEditor.cpp)
    Color BackColor() const { return mBackColor; }
    void setBackColor(Color value);
    bool Border() const { return mDrawFrame; }
    void setBorder(bool value);
    Color BorderColor() const { return mFrameColor; }
    void setBorderColor(Color value);
    Color CaretColor() const { return mCaretColor; }
    void setCaretColor(Color value);
    Color DirtyLinesColor() const { return mDirtylinescolor; }
    void setDirtyLinesColor(Color value);
    bool DisplayDirtyLines() const { return mDisplaydirtylines; }
    void setDisplayDirtyLines(bool value);
    bool DisplayInvisibleCharacters() const { return mDisplayInvisibleCharacters; }
    void setDisplayInvisibleCharacters(bool value);
    bool DisplayLineNumbers() const { return mDisplayLineNumbers; }
    void setDisplayLineNumbers(bool value);
    bool DisplayRightMarginMarker() const { return mDisplayrightmarginmarker; }
    void setDisplayRightMarginMarker(bool value);
    Color GutterBackgroundColor() const { return mGutterBackgroundColor; }
    void setGutterBackgroundColor(Color value);
    Color GutterSeparationLineColor() const { return mGutterSeparationLineColor; }
    void setGutterSeparationLineColor(Color value);
    bool IgnoreRepaint() const { return mIgnorerepaint; }
    void setIgnoreRepaint(bool value) { mIgnorerepaint = value; }
    bool IndentVisually() const override { return mIndentVisually; }
    void setIndentVisually(bool value);
    bool KeepEntireTextIndented() const override { return mKeepEntireTextIndented; }
    void setKeepEntireTextIndented(bool value);
    int LeftMarginOffset() const { return mLeftMarginOffset; }
    void setLeftMarginOffset(int value);
    Color LineNumbersColor() const { return mLineNumbersColor; }
    void setLineNumbersColor(Color value);
    QString LineNumbersTextFont() const { return mLinenumberstextfont; }
    void setLineNumbersTextFont(const QString& value);
    int LineNumbersTextSize() const { return mLinenumberstextsize; }
    void setLineNumbersTextSize(int value);
    bool ReadOnly() const { return mReadOnly; }
    void setReadOnly(bool value);
    int RightMarginAtPixel();
    void setRightMarginAtPixel(int value);
    int TabWidth() const { return mTabwidth; }
    void setTabWidth(int value);
    Color TextColor() const { return mTextColor; }
    void setTextColor(Color value);
    QString TextFont() const { return mTextFont; }
    void setTextFont(const QString& value);
    Color TextSelectionColor() const { return mTextselectioncolor; }
    void setTextSelectionColor(Color value);
    int TextSize() const { return mTextSize; }
    void setTextSize(int value);
    bool ThickInsertionPoint() const { return mThickInsertionPoint; }
    void setThickInsertionPoint(bool value) { mThickInsertionPoint = value; }

    // Public settings read where the control paints, indents, completes and matches brackets.
    bool AutoCloseBrackets = false;
    bool AutoIndentNewLines = true;
    bool AutocompleteAppliesStandardCase = true;
    Color BracketHighlightColor = 0xFFFF00;
    bool ClearHighlightedRangesOnTextChange = true;
    // The next assignment of Text is recorded as one undoable replacement instead of clearing the
    // history; that assignment sets it back to false.
    bool disableReset = false;
    bool EnableAutocomplete = false;
    // Folding was on when a text of too many lines switched it off; a later text of few enough
    // lines switches it on again.
    bool enableLineFoldingSetting = false;
    bool HighlightBlocksOnMouseOverGutter = false;
    bool HighlightMatchingBrackets = true;
    // 0: an oval around the partner bracket; otherwise the partner as a range in BracketHighlightColor.
    int HighlightMatchingBracketsMode = 0;
    int IndentPixels = 16;
    // Outline of the block under the mouse in the gutter: x from the gutter's right edge, y in
    // control coordinates (CodeEditorGutter.cpp).
    struct BlockOutline {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        int startLine = 0;
    };
    std::optional<BlockOutline> MouseOverBlock;
    int RightScrollMargin = 150;

    // --- text and line queries (CodeEditorText.cpp)
    std::u32string GetLine(int lineIndex);
    int LineCount();
    std::u32string LineDelimiter();
    int LineNumAtCharPos(int offset);
    int CharPosAtLineNum(int lineIndex);
    std::u32string Text(int offset, int length);
    std::shared_ptr<LineManager> private_lines() override;

    // --- text changes (editor/input/CodeEditorEditing.cpp)
    void private_replace(int offset, int length, const std::u32string& text, bool markDirty, int eventID,
                         bool keepSelection, bool noBracketMatch);
    void private_remove(int offset, int length, bool moveCaret);
    void Insert(int offset, const std::u32string& text);
    void Replace(int offset, int length, const std::u32string& text, bool markDirty);
    void AppendText(const std::u32string& text);
    // Whether the whole text equals text, compared in place without a copy.
    bool TextEquals(std::u32string_view text);
    // Takes the present text as a baseline (an owner's saved text, say) when it equals baseline,
    // else forgets any: TextEqualsBaseline then compares only what changed since the mark,
    // however large the document, or else the whole text.
    void markBaseline(std::u32string_view baseline);
    bool TextEqualsBaseline(std::u32string_view baseline);
    // A copy of the whole text for an owner to keep as its saved text: with room for changes, so
    // that a Save given it brings it up to date where it lies instead of copying the text anew.
    std::u32string BaselineCopy();
    // Goes up with every change of the text, undo, redo and a new text included: an owner that
    // derives something from the text works it out again only when the count has moved.
    std::uint64_t ChangeCount() const { return mChangeCount; }

    // --- indentation (editor/input/CodeEditorIndent.cpp)
    // Makes the changes of `changes` as one run: the lines they change get their block marks once
    // the last is made, not after each. The folds then follow the marks of the text as the run
    // leaves it rather than those of each step on the way (commenting a block out line by line
    // passes through lines whose block has lost its end), and a run over thousands of lines
    // settles the folds once. For commands, replays and re-indentations that change line by line.
    void changeInOneRun(const std::function<void()>& changes);
    // Re-indents the lines as one batch under the open undo group (or a new one): the whole
    // text, or firstLine to lastLine.
    void ReindentText();
    void ReindentText(int firstLine, int lastLine);
    // Works out every line's indentation state, block marks and indentation from the syntax
    // definition as a re-indentation of the whole text would, but changes no text: a file just
    // opened keeps its white space, its undo history and its unmodified state, and still folds.
    // A text that folds is done at once; the lines of a longer one after those are done in
    // slices of the event loop, so that it shows without waiting for them, and whatever reads a
    // line's marks before the pass got there has the pass catch up first.
    void ComputeIndentation();
    // Whether that pass, or the marking of the lines that changes of the text made, still has
    // lines to do.
    bool IndentationPending();

    // --- selection (editor/input/CodeEditorSelection.cpp)
    int CaretColumn();
    void SelectLine(int lineIndex, bool redraw);

    // --- undo (editor/input/CodeEditorUndo.cpp)
    void Undo();
    void Redo();
    bool CanUndo();
    bool CanRedo();
    bool IsDirty();
    bool IsUndoing();
    void ResetUndo();
    void ResetUndoDirtyFlag();
    int CurrentUndoEventID() const { return CurrentEventID; }
    void DisableUndoHandling();

    // --- keys (editor/input/CodeEditorKeys.cpp)
    // The KeyDown event: the owner's KeyDown first, then HandleKeyDown; true when the key was taken.
    bool Event_KeyDown(const std::u32string& key);
    // One key as KeyText gives it. False for a key the control refuses (Ctrl or Meta held, a
    // function key, Escape), which the owner and the menus may then act on.
    bool HandleKeyDown(const std::u32string& key);
    // What backspace (forward false) or forward delete deletes.
    void DeleteChars(bool forward);

    // --- input methods (editor/input/CodeEditorInputMethod.cpp)
    // The caret's rectangle, where the input method opens its candidate list; the font it composes in.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // --- clipboard and Edit menu (editor/input/CodeEditorClipboard.cpp)
    // The handlers of the Edit items the control answers; each returns true, also when there was
    // nothing to do, so the command never passes on.
    bool _EditClear_Action();
    bool _EditCopy_Action();
    bool _EditCut_Action();
    bool _EditPaste_Action();
    bool _EditSelectAll_Action();
    void Copy();
    void Paste();
    void SelectAll();

    // --- menus (editor/input/CodeEditorMenus.cpp)
    // The menu-enabling pass while the control has the focus: its Edit items (EditMenuItems),
    // then the EnableMenuItems event.
    void Event_EnableMenuItems();
    // Runs the handler of an Edit item by its name, letter case ignored; false for another name.
    bool EditMenuItemAction(const QString& name);
    // The contextual click at a control point: the enabling pass, then the menu built and shown
    // (PopupMenu) when it has items.
    void ShowContextualMenu(int x, int y);

    // --- find and save (editor/input/CodeEditorFindSave.cpp)
    // Looks for what literally from start (negative: the end of the selection) and selects the
    // match; the new SelStart, or -1 when nothing is found. Never raises.
    int Find(const std::u32string& what, bool ignoreCase, bool wrapAround, bool redraw, int start);
    // Writes the whole text to path with LF line endings and no byte order mark, in the given
    // encoding (UTF-8 when none), replacing an existing file only once everything is written.
    // False, with the file and the undo state as they were, when anything fails. The file type
    // is a name only: the system keeps no type information in its files. readBack, when given,
    // is how the file will be read again: UTF-8 that it would misread (a text that starts with
    // U+FEFF, zero characters taken for UTF-16) gets a byte order mark in front. savedText, when
    // given, is the owner's saved text, the one markBaseline last took: after a save that succeeded
    // it holds the text as saved (with its own line endings) and is the baseline again; after a
    // failure it is as it was. It is brought up to date where it lies when it has room for the text,
    // only what changed since copied, else copied anew before anything is written: memory that
    // runs short for it, as for the bytes, fails the save with a reason that says so.
    using ReadBack = std::function<std::u32string(QByteArrayView bytes)>;
    bool Save(const QString& path, const QString& fileType, std::optional<QStringConverter::Encoding> encoding,
              const ReadBack& readBack = {}, std::u32string* savedText = nullptr);
    bool Save(const QString& path, std::optional<QStringConverter::Encoding> encoding)
    {
        return Save(path, QStringLiteral("Text"), encoding);
    }
    // Why the last Save failed, in words for the user; empty after one that succeeded.
    QString SaveError() const { return mSaveError; }
    // Whether the last Save failed once it had changed the file: part of the new text written, or
    // the whole of it with a flush after it failed. False after one that succeeded, or that left the
    // file as it was.
    bool SaveChangedFile() const { return mSaveChangedFile; }

    // --- folding (CodeEditorFolding.cpp)
    bool EnableLineFoldings() const override { return mEnablelinefoldings; }
    void setEnableLineFoldings(bool value);
    // The commands do nothing while folding is off; they mark lines and leave the repaint to the
    // caller.
    void ToggleLineFold(int lineIndex);
    void FoldAllLines();
    void UnfoldAllLines();
    void FoldBlockAtCaretPos();
    // Unfolds the folded blocks that hide a line, from the inside out; a shown line, folded or
    // not, stays as it is.
    void RevealLine(int lineIndex);
    // Unfolds whatever hides a line of the range, its end's line included: selected while folds
    // hid part of it, the range's ends would be moved out of the hidden lines, onto other text.
    void RevealRange(int offset, int length);

    // --- document symbols (CodeEditorSymbols.cpp)
    // Every symbol of the lines that hold some, with document offsets; nullopt while no line
    // ever held one.
    std::optional<std::vector<std::shared_ptr<DocumentSymbol>>> DocumentSymbols();
    // The number of lines in the set, not of symbols.
    int SymbolCount() const;
    // The symbol a line belongs to, walking out block by block; nullptr when none.
    std::shared_ptr<DocumentSymbol> SymbolAtLine(int lineIndex);
    std::shared_ptr<DocumentSymbol> CaretSymbol() { return SymbolAtLine(CaretLine()); }

    // --- block outline under the mouse (CodeEditorGutter.cpp)
    void CreateMouseOverBlockHighlight(int lineIndex);

    // --- placeholders (editor/input/CodeEditorClicks.cpp)
    // Selects the next placeholder after the caret, wrapping around to the start of the text once.
    void SelectNextPlaceholder();

    // --- focus given up on request (editor/input/CodeEditorDrags.cpp)
    // The same work as losing the focus to another widget.
    void loseFocus();

    // --- marks (CodeEditorMarks.cpp)
    // Bookmarks are line indexes: nothing moves them when lines come or go.
    void AddBookmark(int lineIndex);
    void ClearBookmark(int lineIndex);
    void ClearBookmarks();
    bool LineHasBookmark(int lineIndex);
    std::vector<int> BookmarkList();
    QImage LineIcon(int lineIndex);
    void setLineIcon(int lineIndex, const QImage& picture);
    void ClearLineIcons();
    void ClearDirtyLines();
    void HighlightCharacterRange(int offset, int length, Color colour, bool rounded);
    void ClearHighlightedCharacterRanges();

    // --- redraw scheduling (CodeEditorRedraw.cpp)
    void InvalidateLine(int lineIndex) override;
    void InvalidateAllLines();
    void Redraw(bool force);
    // The blink step: a repaint only while the caret's line is in view.
    void RedrawCaret();

    // --- geometry (CodeEditorGeometry.cpp, the gutter's in CodeEditorGutter.cpp)
    int GutterWidth() { return LineNumOffset(); }
    int FoldingOffset();
    // The row height: the text font's height + 1, measured once.
    int TextHeight();
    // Stores the font height itself (a read adds 1); 0 has it measured again.
    void setTextHeight(int value) { mTextHeight = value; }
    // Read off the main thread it answers the value last computed on it.
    int MaxVisibleLines() override;
    // The text offset under a control point; -1 without lines.
    int CharPosAtXY(int x, int y);
    // The x of an offset from the text origin, the line's visual indent included.
    double XposForOffset(TextLine& line, int offset);
    // The same for offsets on the line given in ascending order, into xs, in one walk along it.
    void XposForOffsets(TextLine& line, std::span<const int> offsets, std::span<double> xs);
    // The control point of an offset: x where it stands, y the first pixel row below its row.
    // Left alone when the line does not exist.
    void XYAtCharPos(int offset, int& x, int& y);
    void XYAtCharPos(int offset, int lineIndex, int& x, int& y);
    // The x alone, without the row that the folds above the line move; x is 0 when the line does
    // not exist.
    int XAtCharPos(int offset, int lineIndex);

    // --- scrolling (CodeEditorScroll.cpp)
    int ScrollPosition() const { return mscrollPosition; }
    void setScrollPosition(int row);
    int ScrollPositionX() const { return mScrollPositionX; }
    void setScrollPositionX(int x);
    // The owner's bars (either may be null); their value changes come back through the setters.
    void SetScrollbars(QScrollBar* horizontal, QScrollBar* vertical);
    void CalculateMaxHorizontalSB();
    // How wide the text may be scrolled: its longest line, or the caret line with what an input
    // method composes at its caret, where that reaches further.
    double scrollableWidth() const;
    void CalculateMaxVerticalSB();
    void ViewToCharPos(int offset);
    void ViewToCharPos(int lineIndex, int offset);
    // The row a line is shown on, or its fold's row when it is hidden.
    int rowOfLine(int lineIndex);
    // The line shown on a row; past the last row the last line.
    int lineAtRow(int row);
    // The top row that shows a row: the view's own when the row is in view, else the row itself
    // above the view and the row as the second-to-last shown below it.
    int topRowShowing(int row);
    // The rows of the whole text: its lines less those that folds hide.
    int rowCount();
    // The rows a paint shows from the top row down, worked out from the rows as they are now: the
    // whole ones and the one the bottom edge cuts, fewer at the end of the text; none before the
    // first paint.
    int rowsShown();
    void PageUp();
    void PageDown();
    void ScrollHome();
    void ScrollEnd();

    // --- highlighting (CodeEditorHighlighting.cpp)
    std::shared_ptr<const HighlightDefinition> SyntaxDefinition() const { return mSyntaxDefinition; }
    // Compared by identity: the definition already in use changes nothing.
    void setSyntaxDefinition(std::shared_ptr<const HighlightDefinition> definition);
    // True while the highlighter thread runs.
    bool HighLighterTaskBusy() const;
    void ReHighlight();

    // --- dirty-line work list (CodeEditor.cpp)
    std::shared_ptr<ModifiedLineRangeManager> modifiedLines() override;

protected:
    // --- lifecycle hooks of the widget (CodeEditor.cpp)
    void showEvent(QShowEvent* event) override;
    // Hiding, and a change of palette, font, style or state, leave the window's pixels to Qt.
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    // --- focus (editor/input/CodeEditorKeys.cpp)
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void Event_GotFocus();
    void Event_LostFocus();
    // --- keys (editor/input/CodeEditorKeys.cpp)
    // A key without meaning for the control, or one it refuses, is ignored and propagates.
    void keyPressEvent(QKeyEvent* event) override;

    // --- input methods (editor/input/CodeEditorInputMethod.cpp)
    // What a dead key, a compose key or an input method composed, and what it is composing.
    void inputMethodEvent(QInputMethodEvent* event) override;
    // Types the committed text as keys, then shows the preedit.
    void typeComposedText(const QString& commit, const Preedit& preedit);
    void setPreedit(const Preedit& preedit);
    // Has the input method commit what it is composing, before a click moves the caret.
    void commitPreedit();
    // The width of the preedit's first characters, in the text font.
    double preeditWidth(int characters);
    // The caret's x at x of the caret line, which goes inside the preedit where the input method
    // put its cursor.
    int caretXInPreedit(int x);
    // Tells the input method, once the event loop turns, that the caret may stand elsewhere.
    void inputCaretMoved();

    // --- caret movement (editor/input/CodeEditorCaretMoves.cpp)
    // Command and Option as the key handling read them; Shift (and sideways Option) read here.
    void moveCaretLeft(bool command);
    void moveCaretRight(bool command);
    void moveCaretUp(bool option, bool command);
    void moveCaretDown(bool option, bool command);

    // --- menus (editor/input/CodeEditorMenus.cpp)
    // Fills base with copies of the Edit items unless the owner's ConstructContextualMenu took
    // it; always true.
    bool Event_ConstructContextualMenu(QMenu& base, int x, int y);

    // Raises an event: calls its handler with this control first, or yields the result type's
    // empty value when the owner bound none. (Not named raise: that is QWidget's bring-to-front.)
    template <typename Handler, typename... Args>
    auto raiseEvent(const Handler& handler, Args&&... args)
    {
        using Result = std::invoke_result_t<const Handler&, CodeEditor&, Args...>;
        if (!handler)
            return Result();
        return handler(*this, std::forward<Args>(args)...);
    }

    // --- owned objects (CodeEditor.cpp)
    std::shared_ptr<GapBuffer> TextStorage();
    void setTextStorage(std::shared_ptr<GapBuffer> storage) { mTextstorage = std::move(storage); }
    std::shared_ptr<LineManager> lines();
    void setLines(std::shared_ptr<LineManager> table) { mLines = std::move(table); }
    void setModifiedLines(std::shared_ptr<ModifiedLineRangeManager> list) { mModifiedlines = std::move(list); }
    std::shared_ptr<CharSelectionManager> HighlightedRanges();
    void setHighlightedRanges(std::shared_ptr<CharSelectionManager> ranges) { mHighlightedranges = std::move(ranges); }
    std::set<int>& BookmarkTable();
    void setBookmarkTable(std::set<int> table) { mBookmarktable = std::make_unique<std::set<int>>(std::move(table)); }
    std::set<int>& invalidLines();
    void setInvalidLines(std::set<int> marks) { mInvalidlines = std::make_unique<std::set<int>>(std::move(marks)); }

    // --- text changes (editor/input/CodeEditorEditing.cpp)
    // A bare change without undo record, selection, highlighting or events.
    void internalReplace(int offset, int length, const std::u32string& text);
    void HandleTextChanged();
    // Unfolds what hides the lines of the caret, of the selection's ends and of the offsets alsoAt;
    // private_replace and private_remove call it before a change the user makes, and an undo or
    // redo after its replay.
    void revealForChange(std::initializer_list<int> alsoAt);

    // --- selection (editor/input/CodeEditorSelection.cpp)
    // anchor: where the caret goes, at one end of the new selection, when a change of the text moves
    // the selection with it; otherwise the caret stays as long as it lies in the new selection.
    void changeSelection(int offset, int length, bool doubleClick, bool keepHiddenEnds = false,
                         std::optional<int> anchor = std::nullopt);
    // A key without Shift: the caret to offset, nothing selected. Where it is left in a line a fold
    // hides, that fold opens, so that nobody moves the caret where nobody sees it.
    void moveCaretTo(int offset);
    // A move with Shift (a key, a Shift+click, a drag), in three steps: the anchor, the moving end's
    // new place, then the last step of every move with Shift (finishShiftMove). The selection runs
    // from fixed, the end that stays, to where the moving end goes from `from` on its way to `to`.
    // Fixed is the caret, which nothing but the last step moves (a hidden caret goes to an edge of
    // its fold, once); only where a one-step sideways key shrinks a selection around the caret is
    // it the other end. The keys call it also where the moving end has nowhere to go. A word key
    // (wholeCharacters) takes whole characters: a fixed end inside one goes out to its edge away
    // from the moving end, the caret with it.
    void moveSelectionEnd(int fixed, int from, int to, bool wholeCharacters = false);
    // A key with Shift that has nowhere to go and keeps the selection as it is (Shift+Command-Left
    // at a line's start, Shift+Command-Right at its end): only the last step of every move.
    void keepSelectionEnds();
    // Before a move with Shift: a caret hidden in the fold that ends the text anchors the move where
    // it stands, so that fold opens first and the key selects what it selects on the text unfolded.
    // Elsewhere a hidden caret goes to its fold's edge in the last step; that fold has none below.
    void revealCaretInFoldEndingText();
    // Shift+click and a drag: the selection from the caret, its anchor, to pos.
    void extendSelectionTo(int pos);
    void updateDesiredColumn(int charPos);
    // The control's top-left corner on the screen.
    void getFieldXY(int& x, int& y);

    // --- painting (CodeEditorPaint.cpp)
    // Runs under the lines lock; the whole view, or into the window only the rows that changed.
    void drawContents(QPainter& g, bool intoWindow);
    // The matching bracket's oval.
    void PaintHighlightedBlock(QPainter& g);

    // --- messages (CodeEditorMessages.cpp)
    // Runs on the thread that sends; off the main thread it only records (see the file).
    void receiveMessage(Message& message) override;
    // The pop-up's messages (editor/input/CodeEditorCompletion.cpp); false for any other sender.
    bool receiveSuggestionMessage(Message& message);
    // Stops hearing the open pop-up and drops the link to it.
    void forgetSuggestionWindow();
    void LineCountChanged(int count);
    // The window's picture of lines an edit changed: count lines from first, which replaced the
    // given number of lines (nil: as many).
    void markChangedRows(int first, int count, const Variant& replaced);
    // Any thread: marks the line for repainting and records it when it holds symbols.
    void LineHighlighted(int lineIndex);
    // Keys: the removed TextLine objects that held symbols.
    void LineSymbolsRemoved(const VariantDictionary& removed);
    void MaxLineLengthChanged(int lineIndex);

    // --- geometry (CodeEditorGeometry.cpp, the gutter's in CodeEditorGutter.cpp)
    // The measuring picture's painter, set to the plain text font.
    QPainter& tmpPicture();
    // The x of an offset of a line already at hand, in control coordinates (XAtCharPos); after: the
    // width of what is drawn there first (the preedit).
    int xInLine(TextLine& line, int offset, double after = 0);
    // The gutter width, measured again when the number of lines differs from the one it was
    // measured for; 0 while line numbers are off.
    int LineNumOffset();
    // Any value has the gutter width measured again.
    void setLineNumOffset(int) { mlineNumOffset = 0; }
    // The x from the text origin, visual indent included, that vertical caret moves aim at.
    int caretDesiredColumn();
    // The offset in a line nearest to an x measured from the text origin: the nearer edge of the
    // character drawn there, a grapheme cluster, never a place inside one.
    int offsetForXPos(TextLine& line, int x);

    // --- scrolling (CodeEditorScroll.cpp)
    // The one writer of both scroll positions and of the bars' values.
    void changeScrollValues(int x, int row);

    // --- caret (CodeEditorCaret.cpp)
    void enableBlinker(bool enable);
    // Draws the caret at pos when its blink phase and the control's state allow, and flips the phase.
    void PaintCaret(int pos, QPainter& g, int leftLimit);
    // Where the caret at pos stands when it shows: none without the focus or a drag, over a
    // selection (a drag's drop point aside), or left of leftLimit.
    std::optional<QRect> caretPlace(int pos, int leftLimit);
    // The caret's rectangle at pos, width pixels wide, whether or not it shows; the input method is
    // told the one at the caret.
    QRect caretRect(int pos, int width);

    // --- indentation (editor/input/CodeEditorIndent.cpp; the paint calls it first)
    // Re-indents the lines awaiting it while the whole text is kept indented.
    void updateIndentation();
    // Has the pass of ComputeIndentation, and the marking of the lines changes made, do every line
    // up to lineIndex now, when they have not yet.
    void indentUpTo(int lineIndex);
    // Does the pass's lines from where it stands until untilLine, or until the deadline passes.
    void markIndentation(int untilLine, std::optional<std::chrono::steady_clock::time_point> deadline);
    // Gives the lines changes of the text left behind (LineManager::takeMarksDue) from fromLine on
    // the block marks and indentation states of their text, as the pass over a loaded text does,
    // their indentation and their text left as they are; until untilLine, or until the deadline
    // passes.
    void markChangedLines(int fromLine, int untilLine, std::optional<std::chrono::steady_clock::time_point> deadline);
    // Called after every change of the line table: marks the lines due from fromLine on (the last
    // change's first line when -1), unless a run of changes holds them back.
    void marksFollowChange(int fromLine = -1);
    void startIndentSlices();
    void indentSlice();

    // --- highlighting (CodeEditorHighlighting.cpp)
    // Starts the highlighter unless it runs already.
    void Highlight();
    // Kills a running highlighter and drops the lines lock; the thread object stays.
    void StopHighlighter();
    // A line a change left keeps the colours of its old text until it is coloured again, and a key
    // that follows in the same burst (key repeat, an input method, a busy moment) measures it; a
    // thread started now runs only once the event loop next waits, after such keys. So the change
    // in the caret's line colours that line as it ends: one line, whatever the document's size.
    void highlightChangedCaretLine(int lineIndex);
    // The highlighter, made and subscribed to first when create is true; nullptr otherwise.
    LineHighlighter* highLighterTask(bool create);

    // --- folding (CodeEditorFolding.cpp)
    // The line that opens the block of an existing line; negative when none.
    int OpeningBlockLineForLine(int lineIndex);

    // --- indentation (editor/input/CodeEditorIndent.cpp)
    // Re-indents one line; state carries the indentation state from line to line (nullopt: the
    // line's own state in). replaceIndentation: the line's leading white space is its old
    // indentation (replaced, or removed when indenting visually) rather than part of its text.
    // True when the text, the indent or the state changed, or the line does not exist.
    bool private_indentline(int lineIndex, bool replaceIndentation, std::optional<std::u32string>& state);
    // levels tabs, at most 256; one level is one tab whatever the tab width.
    std::u32string indentStr(int levels);
    // Every line without its leading white space, every line ending made "\n".
    static std::u32string LTrimLines(const std::u32string& text);

    // --- brackets (editor/input/CodeEditorBrackets.cpp)
    bool IsBlockChar(const std::u32string& text);
    // The partner of the opening (closing) bracket at offset, counting nested pairs of its kind
    // only, strings and comments included: its offset after (before) it, or -1. partner becomes
    // the partner character, or "" when bracket is no opening (closing) bracket.
    int NextBlockChar(const std::u32string& bracket, int offset, std::u32string& partner);
    int PreviousBlockChar(const std::u32string& bracket, int offset, std::u32string& partner);
    static std::u32string Reverse(const std::u32string& text);
    // Marks the partner for the next paint (an oval in mode 0, else a range) and raises
    // BlockCharsMatched; nothing when there is none.
    void HighlightClosingBlock(const std::u32string& bracket, int offset);
    void HighlightOpeningBlock(const std::u32string& bracket, int offset);
    void markBracketPartner(int partnerOffset);

    // --- character-class scanners and the word at the caret (editor/input/CodeEditorScanners.cpp)
    // Whether pattern (default search options) matches anywhere in text.
    static bool matchesRegex(const std::u32string& pattern, const std::u32string& text);
    static bool IsWhitespace(const std::u32string& text);
    // Whether the character at offset, whole, belongs to a word: it does where its base does, and a
    // combining mark or a joiner that opens it where the character before it does.
    bool isWordCharacterAt(int offset);
    // The edge of the character (a letter with its marks, a flag, an emoji sequence) that offset
    // lies inside: its end when forward, else its start; offset itself at an edge.
    int characterEdge(int offset, bool forward);
    // Forward scans look at pos + 1 onwards and answer the offset of the first character that
    // fits, or the text length (limit for nextNonWhitespace; a negative limit is the text length).
    // The word scans (Alpha, NonAlpha) step over whole characters, the one pos lies inside of
    // passed over whole, and answer their edges.
    int nextAlpha(int pos);
    int nextNonAlpha(int pos);
    int nextCharInSet(int pos, const std::u32string& pattern);
    int nextNonWhitespace(int pos, int limit);
    // Backward scans look at pos - 2 downwards and answer the offset just after the first
    // character that fits, or 0.
    int previousAlpha(int pos);
    int previousNonAlpha(int pos);
    int previousNonWhitespace(int pos);
    int previousCharInSet(int pos, const std::u32string& pattern);
    // A character equal to the whole line delimiter: never found with CR+LF.
    int previousLineDelimiter(int pos);
    // The run of word characters and dots around the caret (offset and length only).
    TextSegment CurrentWord();

    // --- completion (editor/input/CodeEditorCompletion.cpp)
    void AutocompleteEOL();

    // --- mouse (editor/input/CodeEditorMouse.cpp)
    // A press the control takes gets the moves with a button held as drags and the release;
    // every other move is a plain move.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Also raises DoubleClick to the owner.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // True when the control takes the press; false for a contextual click.
    bool Event_MouseDown(int x, int y, bool shift, bool contextual);
    void Event_MouseDrag(int x, int y);
    void Event_MouseUp(int x, int y);
    void Event_MouseMove(int x, int y);
    void Event_MouseExit();
    // Deltas in wheel steps, positive to the right and down; always false.
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);
    // Drops the block outline; repaints only when there was one.
    void clearMouseOverBlock();

    // --- multiple clicks (editor/input/CodeEditorClicks.cpp)
    // The tests of one mouse-up in the text; each performs its click and answers true when it was one.
    bool checkDoubleClick(int x, int y);
    bool checkTripleClick(int x, int y);
    void handleDoubleClick();
    void handleTripleClick();

    // --- drags (editor/input/CodeEditorDrags.cpp)
    void HandleDragOnGutter(int x, int y);
    void HandleVerticalMouseDrag(int x, int y);
    void HandleHorizontalMouseDrag(int x, int y);
    // Runs the drag of the selected text and returns when it has ended.
    void HandleTextDrag(int x, int y);
    QImage SelectedTextDragImage();
    // Ends a drag of the selected text, begun or only armed: forgets what it dragged and repaints.
    void clearTextDrag();

    // --- drops (editor/input/CodeEditorDrops.cpp)
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Both answer false: the drag is welcome.
    bool Event_DragEnter();
    bool Event_DragOver(int x, int y);
    // Only text is taken from a drop.
    void Event_DropObject(const QMimeData& item);

    // --- text, lines and undo
    // The open undo group: the tick count at which it began; 0 = none.
    int CurrentEventID = 0;
    // The last key that changed the text was typed (true) or deleted (false).
    bool typing = false;

    // --- selection, caret and focus
    // Text offset whose x is the target column of vertical caret moves.
    int desiredColumnCharPos = 0;
    std::unique_ptr<CaretBlinker> caretBlinker;
    // Keeps the control's own name for its focus state; QWidget::hasFocus is hidden by it.
    bool hasFocus = false;

    // --- highlighting, symbols and highlighted ranges
    // The lines that hold document symbols; made when the first symbols arrive.
    std::unique_ptr<SymbolLineSet> CurrentDocumentSymbols;
    // The partner bracket to paint as a range when HighlightMatchingBracketsMode is not 0.
    std::shared_ptr<CharSelection> MatchingBlockHighlight;
    // Control position of the partner bracket's oval; -1 = none pending.
    int blockBeginPosX = -1;
    int blockBeginPosY = -1;

    // --- input methods
    // The text an input method is composing, shown at the caret.
    Preedit mPreedit;
    // How far right of the caret line's start the preedit reaches, in pixels of the line: the view
    // may scroll that far; 0 while nothing is composed.
    double mPreeditReach = 0;
    // What an input method committed is being typed: a tab in it is text, not the completion key.
    bool mTypingComposedText = false;
    // A report of the caret's place to the input method is on its way.
    bool mInputCaretMoved = false;

    // --- completion
    QPointer<SuggestionWindow> currentSuggestionWindow;
    std::u32string trailingSuggestion;
    int AutocompleteSuggestionInsertionX = 0;

    // --- view, scrolling and painting
    QPointer<QScrollBar> horizontalSB;
    QPointer<QScrollBar> verticalSB;
    int lastLongestLineLength = 0;
    float lastLongestLinePixels = 0;
    // The next paint draws every line in view.
    bool fullRefresh = false;

    // --- mouse and text drags
    bool cursorIsIbeam = true;
    int lastClickTicks = 0;
    int lastTripleClickTicks = 0;
    int lastDragTicks = 0;
    bool DragTextOnDrag = false;
    int DragTextPos = 0;
    std::optional<DataRange> DragTextSelection;

    // --- timing shown by Stats, in microseconds
    double keyDownTime = 0;

    // Blink phase: the next caret paint draws the caret.
    bool CaretState = false;

    // --- class-level
    static inline QPointer<CodeEditor> DragSource;
    // The shared pictures are read again, for tests that take the resources folder away.
    static void forgetSharedPictures();

private:
    // Replaces the whole text through fill, which puts it into the storage; length is the new
    // text's when known (-1: read it from the storage). newText makes a copy of it only when the
    // replacement is to be undoable.
    void replaceWholeText(int length, const std::function<void(GapBuffer&)>& fill,
                          const std::function<std::u32string()>& newText);

    // Where a long line's tail begins and the advance of its cells; none for another line.
    struct TailCells {
        double left;
        double cell;
    };
    std::optional<TailCells> tailCells(TextLine& line);
    friend class CaretBlinker;
    // Whether the lines of a new text are left unmarked for the highlighter.
    bool skipsDirtyLinesWhileLoading() const { return loadingDocument && !mSyntaxDefinition; }
    // The releasing part of Close, shared with a destructor that finds the control still open.
    void releaseForClose();
    // The starter behind Highlight (CodeEditorHighlighting.cpp).
    void HighlightNow();
    void repaintAll();
    // Asks for a repaint of the whole control on the main thread, from any thread.
    void redrawThreadSafe();
    // The posted repaint of a request made off the main thread.
    void redrawNow();
    // Asks for a paint of what changed since the last one (lines marked, rows whose line changed,
    // the caret's rows) rather than of everything, as Redraw does; any thread.
    void redrawChangedRows();
    // The mark of a line (-1: all) in the set the paint empties, without marking the window's
    // picture.
    void recordInvalidLine(int lineIndex);
    // The platform's whole-control repaint; nothing in the system calls it.
    void private_redraw(int x, int y, int width, int height);
    // The names of the immediate repaint, kept empty: only Redraw and RedrawCaret ask for paints.
    void Refresh(bool eraseBackground);
    void RefreshRect(int x, int y, int width, int height, bool eraseBackground);

    // --- painting (CodeEditorPaint.cpp, CodeEditorGutter.cpp)
    // What the paint has worked out for one row of text.
    struct PaintRow {
        int index = 0;                 // the line index
        TextLine* line = nullptr;
        int top = 0;                   // the row's top edge
        double y = 0;                  // the running reference: top + fontHeight
        double fontHeight = 0;         // the text font's height in the painter
        double fontAscent = 0;
        int lineHeight = 0;            // TextHeight
        int gutterWidth = 0;           // LineNumOffset
        double xText = 0;              // where the line's text starts
        int width = 0;                 // the painter's width
        // The gutter's number fonts as the painter holds them, plain and for the caret's row, made
        // once a paint, and their ascents.
        QFont numberFont;
        QFont caretNumberFont;
        double numberAscent = 0;
        double caretNumberAscent = 0;
    };
    // The paint behind paintEvent and Event_Paint; intoWindow: a paint of the whole control into
    // its window, which may keep the rows the window still shows (WindowPicture).
    void paint(QPainter& g, bool intoWindow);
    bool paintsIntoWindow(QPainter& g) const;
    WindowPicture::Look currentLook(int firstLine, int gutterWidth) const;
    void paintRow(QPainter& g, const PaintRow& row, const CharSelection& selection);
    // The row's text with everything under and over it, but not its gutter cell; the background
    // it was drawn on.
    Color paintRowText(QPainter& g, const PaintRow& row, const CharSelection& selection);
    // The caret's row while an input method composes: the preedit shown at the caret.
    void paintRowAroundPreedit(QPainter& g, const PaintRow& row, const CharSelection& selection);
    // Where the caret's row draws the trailing suggestion: at the caret, past the line-end mark
    // where that is shown.
    int trailingSuggestionX(TextLine& line, const LineGraphics& graphics);
    void paintRowRanges(QPainter& g, const PaintRow& row, const CharSelection& selection);
    // The caret in a paint into the window: where it stands, and whether the paint keeps all but
    // the caret (a blink).
    struct WindowCaret {
        std::optional<QRect> place;
        bool alone = false;
    };
    // windowCaret: none for a paint elsewhere, which leaves the window's pixels alone.
    void paintOverlays(QPainter& g, int gutterWidth, const std::optional<WindowCaret>& windowCaret);
    void paintBlockOutline(QPainter& g, int gutterWidth);
    void paintGutterBackground(QPainter& g);
    void prepareGutterFonts(QPainter& g, PaintRow& row);
    void paintGutterCell(QPainter& g, const PaintRow& row);
    // Undoes or redoes one group under the lines lock and tells the owner once (CodeEditorUndo.cpp).
    void replayHistory(bool undo);
    // After an undo or redo, whose records put the caret at the change: opens the folds that hide
    // the caret's line and the selection's ends, and scrolls the caret into view.
    void showCaretAfterReplay();
    // --- selection (editor/input/CodeEditorSelection.cpp)
    // A change of the text can put the caret's offset on another line with nothing else to move
    // (an undone join puts the line break back in front of it, and the selection asked for
    // afterwards is the one already held): changeSelection first looks the caret's line up again
    // after any change, before it compares.
    void followCaretLine();
    // Writes the selection and the caret (into view when showCaret) and tells the owner.
    void storeSelection(int offset, int length, int caret, bool showCaret,
                        const std::shared_ptr<TextPlaceholder>& placeholder, bool doubleClick);
    // Where an end that moved into a line a fold hides stands: on the next line shown the way it
    // moved, at the column vertical moves keep (the sideways keys have already put it at the near
    // edge of that line). Where the text ends in a fold no line shows below it, and an end moving
    // forward stays where it was asked, as it would unfolded: sent to the last line shown it would
    // move backwards, and a key could never reach the end of the text.
    int shownPlaceOfMovedEnd(int at, bool forward);
    // The last step of every move with Shift, whether or not it moved an end: the selection from
    // start to end with the caret, no end left on a line a fold hides. `moving` is the end the key
    // moved, already off those lines; none where the key kept the selection.
    void finishShiftMove(int start, int end, int caret, std::optional<int> moving);
    // Opens a fold an end of the selection is left in (only the fold that ends the text can hold
    // one) and shows the moving end.
    void revealSelectionEnds(int moving);
    // --- keys (editor/input/CodeEditorKeys.cpp)
    // Opens a new undo group for a typed (true) or deleting key unless the key joins the open one.
    void groupUndoForKey(bool typed);
    void typeKey(const std::u32string& key);
    // --- caret movement (editor/input/CodeEditorCaretMoves.cpp)
    void highlightPartnerOfBracketAt(int offset);
    // The vertical moves' selection: with Shift from the anchor to target, where the moving end goes
    // from `from`; else a caret at target.
    void selectToVerticalTarget(int from, int target);
    // Where a sideways move to position lands: past a CR+LF it would split, and out of a line a fold
    // hides at the near edge of the next line shown the way it moves (the start of one below, the
    // end of the text of one above). Where the text ends in a fold the position stays, and the fold
    // opens when the end is moved there.
    int sidewaysTarget(int position, bool forward);
    // Scrolls the rows only, so that the moving end a vertical move left is in view.
    void scrollToVerticalMove();
    // --- clipboard and menus (editor/input/CodeEditorClipboard.cpp, CodeEditorMenus.cpp)
    static bool clipboardHasText();
    void addEditItemCopy(QMenu& menu, const QString& name);

    // --- class-level
    static inline QPointer<CodeEditor> mCurrentfocusedfield;
    static inline QImage mBlockstartimage;
    static inline QImage mBlockendimage;
    static inline QImage mBlockfoldedimage;
    static inline QImage mBookmarkimage;
    static inline QImage mRightmarginlineimage;

    // --- lifecycle
    bool mOpened = false;
    bool mClosed = false;
    bool mAcceptTabs = false;

    // --- text, lines and undo
    std::shared_ptr<GapBuffer> mTextstorage;
    std::shared_ptr<LineManager> mLines;
    std::shared_ptr<UndoManager> mUndomgr;
    std::uint64_t mChangeCount = 0;
    QString mSaveError;
    bool mSaveChangedFile = false;
    bool loadingDocument = false;

    // --- selection and caret (written by changeSelection and moveSelectionEnd only)
    int mSelStart = 0;
    int mSelLength = 0;
    int mCaretPos = 0;
    int mCaretline = 0;
    // The text's ChangeCount when mCaretline was last set against it.
    std::uint64_t mCaretLineChangeCount = 0;

    // --- syntax highlighting and highlighted ranges
    std::shared_ptr<const HighlightDefinition> mSyntaxDefinition;
    std::unique_ptr<LineHighlighter> mHighlighter;
    std::shared_ptr<ModifiedLineRangeManager> mModifiedlines;
    std::shared_ptr<CharSelectionManager> mHighlightedranges;
    std::u32string blockCharsPattern;

    // --- folding and bookmarks
    bool mEnablelinefoldings = false;
    std::unique_ptr<std::set<int>> mBookmarktable;

    // --- display and behaviour settings
    Color mBackColor = 0x000000;
    Color mTextColor = 0x000000;
    QString mTextFont;
    int mTextSize = 0;
    int mTextHeight = 0;
    Color mTextselectioncolor = 0x000000;
    Color mCaretColor = 0x000000;
    bool mThickInsertionPoint = true;
    bool mDrawFrame = false;
    Color mFrameColor = 0x000000;
    bool mDisplayInvisibleCharacters = false;
    bool mDisplayLineNumbers = false;
    bool mDisplaydirtylines = false;
    Color mDirtylinescolor = 0xFF9999;
    bool mDisplayrightmarginmarker = false;
    int mRightmargin = 0;
    Color mGutterBackgroundColor = 0x000000;
    Color mGutterSeparationLineColor = 0x000000;
    Color mLineNumbersColor = 0x000000;
    QString mLinenumberstextfont = QStringLiteral("System");
    int mLinenumberstextsize = 9;
    int mLeftMarginOffset = 0;
    int mTabwidth = 4;
    std::u32string mIndentString;
    bool mIndentationPending = false;
    // How deep the runs of changeInOneRun are nested.
    int mChangeRunDepth = 0;
    QTimer* mIndentationTimer = nullptr; // child; runs the pass's next slice
    bool mIndentVisually = false;
    bool mKeepEntireTextIndented = false;
    bool mReadOnly = false;
    bool mIgnorerepaint = false;

    // --- completion
    std::shared_ptr<AutocompleteOptions> mCurrentAutocompleteOptions;
    std::u32string OptionForTrailingSuggestion;

    // --- view, scrolling and painting
    int mscrollPosition = 0;
    int mScrollPositionX = 0;
    std::unique_ptr<DataRange> mVisibleLineRange;
    int mMaxVisibleLines = 0;
    int mlineNumOffset = 0;
    // The number of lines whose digits mlineNumOffset was measured for.
    int mLineNumOffsetCount = -1;
    std::unique_ptr<std::set<int>> mInvalidlines;
    bool mRedrawEverything = false;
    bool mRedrawCaret = false;
    // Armed: a repaint is posted to the main thread and not yet done. Set off the main thread.
    std::atomic<bool> mRedrawTimer{false};
    // What the window shows of the control, for paints that keep the unchanged rows, and the
    // rows of the paint under way (kept between paints so that a paint allocates nothing).
    WindowPicture mPicture;
    CaretPicture mCaretPicture;
    std::vector<std::shared_ptr<TextLine>> mPaintLines;
    std::vector<WindowPicture::Row> mPaintRows;
    std::vector<WindowPicture::Drawing> mPaintDrawing;
    // The ends of a row's highlighted ranges and their x, measured together.
    std::vector<int> mRangeOffsets;
    std::vector<double> mRangeXs;
    // XposForOffsets's counts along the line and their widths, kept so that measuring allocates nothing.
    std::vector<int> mMeasureCounts;
    std::vector<float> mMeasureWidths;
    QImage sharedTmpPicture;
    std::unique_ptr<QPainter> mTmpGraphics;
    // The plain text font of the measuring painter, made again only when the font's name or size
    // changes: making a font parses its name, which cost more than the measuring it was made for
    // when every hit of a Replace All is measured.
    QFont mMeasureFont;
    QString mMeasureFontName;
    int mMeasureFontSize = -1;

    // --- mouse and text drags
    int lastMouseDownX = 0;
    int lastMouseDownY = 0;
    int lastMouseUpX = 0;
    int lastMouseUpY = 0;
    bool isDoubleClick = false;
    bool Dragging = false;
    int selectedLine = 0;
    // The press under way was taken by the control: its moves are drags, its release a mouse-up.
    bool mousePressTaken = false;
    // Wheel turns short of a whole step, kept for the next turn (in eighths of a degree).
    int wheelRemainderX = 0;
    int wheelRemainderY = 0;

    // --- timing shown by Stats, in microseconds
    double redrawTime = 0;
};
