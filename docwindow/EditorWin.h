#pragma once

#include "editor/view/PrintPosition.h"
#include "platform/CaseInsensitiveDictionary.h"
#include "platform/Color.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QPageLayout>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringConverter>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AutocompleteOptions;
class CodeEditor;
class PreferClass;
struct PrintRun;
class DocumentSymbol;
class EditorControls;
class GoForNavi;
class PaTrie;
class PictureButton;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMimeData;
class QPaintDevice;
class QPainter;
class QPrinter;
class QPushButton;
class QScrollBar;
class QSizeF;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class RegexMatch;
class RegexSearch;
class TestToolbar;

// The document window: one per open document. It holds the editor control TestField with its
// two scroll bars, the symbol bar above it, the toolbar, a row of small picture buttons
// (unindent, indent, comment, back, forward) with the find bar at its right, and under a
// splitter the list of the find bar's results. Its menu commands are handlers bound by item name
// (AddMenuHandlers), which the menu bar's dispatch runs for the frontmost window.
//
// The window builds everything in its constructor and does the work of its Open events there
// too, so that the maker (App) fills a window that is ready: loading a file into it never
// re-indents or marks the text. The content area (the central widget) has the design size
// 616 x 716; every control keeps its design rectangle and follows the content's edges it is
// locked to. It deletes itself once closed.
//
// Files by subject: EditorWin.cpp (the class, menu handlers, lifecycle), EditorWinLayout.cpp
// (controls and geometry), EditorWinEditorEvents.cpp (the control's and the symbol bar's
// events), EditorWinFindBar.cpp, EditorWinToolbar.cpp, EditorWinButtons.cpp (the editing-aid
// buttons), EditorWinCaretLine.cpp (caret-line follow and the word double-click),
// EditorWinEncoding.cpp, EditorWinKeywords.cpp (the completion words), EditorWinSetup.cpp
// (opening, preferences, drops), EditorWinSave.cpp (saving and the close question),
// EditorWinMenus.cpp (menu binding, enabling, edit and folding commands), EditorWinPrint.cpp,
// EditorWinLineEdit.cpp (line marks, tabs to spaces), EditorWinFindCommands.cpp,
// EditorWinNavi.cpp (jump history), EditorWinBookmarks.cpp. Main thread only.
class EditorWin : public QMainWindow {
    Q_OBJECT

public:
    // --- design values (EditorWinLayout.cpp)
    static constexpr int designWidth = 616;
    static constexpr int designHeight = 716;
    static constexpr int minimumWidth = 500;
    static constexpr int minimumHeight = 560;
    static constexpr int maximumSide = 32000;
    // Neither side of the divider gets smaller than this.
    static constexpr int splitterMinimum = 35;
    static constexpr int scrollBarSize = 16;
    static constexpr int resultListHeight = 110;
    static constexpr const char* designTitle = "Quorvel";

    // --- timer periods in milliseconds
    static constexpr int findDelayMs = 250;
    static constexpr int findingStepMs = 5;
    static constexpr int caretLineDelayMs = 100;
    static constexpr int doubleClickDelayMs = 500;
    static constexpr int timer1PeriodMs = 100;

    // --- colours of the caret line and the result list
    static constexpr Color caretLineColor = 0xFFFEE4;
    static constexpr Color caretLineFrameColor = 0xCCCCCC;
    static constexpr Color evenResultRowColor = 0xEDF3FE;
    static constexpr Color separatorLineColor = 0xBEBEBE;

    // A gutter click left of this x toggles the caret line's bookmark.
    static constexpr int bookmarkClickWidth = 10;
    // How many caret lines mLastLineNum keeps.
    static constexpr int lastLineNumCount = 4;

    EditorWin();
    ~EditorWin() override;

    // Every document window that exists, in the order they were made.
    static QList<EditorWin*> allInCreationOrder();

    // --- the title without the modified mark (EditorWin.cpp)
    QString Title() const { return mTitle; }
    void setTitle(const QString& title);

    // --- properties (the names the rest of the system uses)
    // The document's file; empty for an untitled document.
    QString mFile;
    // The text as last loaded or saved: the baseline of "Save" and of the close question
    // (EditorWinSave.cpp).
    const std::u32string& SavedData() const { return mSavedData; }
    void setSavedData(std::u32string text);
    // The caret line, counted from 1, as the last SelChanged reported it.
    int lastLine = 0;
    // The page setup last confirmed in this window, for the run only; none until then.
    std::optional<QPageLayout> PrinterSetupString;
    // The toolbar's save, undo and redo buttons, owned by the toolbar.
    QAction* mToolSaveBtn = nullptr;
    QAction* mToolUndoBtn = nullptr;
    QAction* mToolRedoBtn = nullptr;
    // The caret line begins, after white space, with "!": the comment button removes marks.
    bool mCommLine = false;
    std::u32string mLastLineString;
    // 0: an Option double-click looks the word up in the help; 1: a Command one jumps to it.
    int mFieldDoubleClickKey = 0;
    // The jump history (EditorWinNavi.cpp): its first entry, which owns the chain, and the
    // current entry, nullptr until the first jump. A shared_ptr only so that the window's
    // destructor needs no definition of the entry.
    std::shared_ptr<GoForNavi> mNaviFirst;
    GoForNavi* mNavi = nullptr;
    // The caret lines of the last four SelChanged events, newest first.
    std::array<int, lastLineNumCount> mLastLineNum{};
    std::vector<int> bookmarkIndexes;

    // Whether the document differs from what was last loaded or saved, letter case included; always,
    // once a save that failed changed the window's file, until a save succeeds. Worked out again
    // only after the text or the saved text changed (EditorWinSave.cpp).
    bool TextDiffersFromSaved();

    // --- control accessors (EditorWinLayout.cpp)
    QScrollBar* verticalSB() const { return mControls.verticalSB; }
    QScrollBar* horizontalSB() const { return mControls.horizontalSB; }
    CodeEditor* TestField() const { return mControls.TestField; }
    QLineEdit* EditField2() const { return mControls.EditField2; }
    QLabel* StaticText4() const { return mControls.StaticText4; }
    QPushButton* PushButton1() const { return mControls.PushButton1; }
    EditorControls* fieldInfo() const { return mControls.fieldInfo; }
    TestToolbar* testTool() const { return mControls.testTool; }
    QTimer* Timer1() const { return mControls.Timer1; }
    QTreeWidget* mlb() const { return mControls.mlb; }
    QSplitter* WindowSplitter1() const { return mControls.WindowSplitter1; }
    PictureButton* FindEraseBtn() const { return mControls.FindEraseBtn; }
    PictureButton* FindBtn() const { return mControls.FindBtn; }
    QLineEdit* FindTF() const { return mControls.FindTF; }
    QTimer* FindTimer() const { return mControls.FindTimer; }
    // index 0 back, 1 forward; nullptr for any other index.
    PictureButton* NaviBtn(int index) const;
    PictureButton* CommBtn() const { return mControls.CommBtn; }
    QTimer* FindingTimer() const { return mControls.FindingTimer; }
    QTimer* SelLineChange() const { return mControls.SelLineChange; }
    // index 0 unindents, 1 indents; nullptr for any other index.
    PictureButton* indBtn(int index) const;
    QTimer* FieldDoubleClick() const { return mControls.FieldDoubleClick; }
    QFrame* Line1() const { return mControls.Line1; }
    QFrame* Line2() const { return mControls.Line2; }
    // The content area the controls are placed in.
    QWidget* content() const { return centralWidget(); }
    // A control's rectangle in content coordinates (the splitter's managed controls included).
    QRect contentRect(const QWidget* control) const;

    // --- menu commands (EditorWin.cpp)
    using MenuHandler = std::function<bool()>;
    // Binds this window's menu items, by name, to window's handlers.
    void AddMenuHandlers(EditorWin& window);
    // Whether a handler of this window is bound under the item name (letter case ignored).
    bool HasMenuHandler(const QString& itemName) const;
    // Runs the handler bound under the item name; false when there is none or it declined.
    bool MenuItemAction(const QString& itemName);

    // --- window events (EditorWin.cpp)
    void Event_Open();
    void Event_EnableMenuItems();
    // True keeps the window open. A changed document asks first, its window shown in front.
    bool Event_CancelClose(bool appQuitting);
    void Event_Close();
    // Each local file in the drop goes to App::DoFileOpen with this window.
    void Event_DropObject(const std::vector<QString>& files);
    // The files of a drag that a window takes: local files of the document type.
    static std::vector<QString> droppableFiles(const QMimeData* data);
    void Event_Resized();
    void Event_Resizing();

    // --- menu handlers (EditorWin.cpp)
    bool _EditRedo_Action();
    bool _EditUndo_Action();
    bool _ExtrasFoldAllLines_Action();
    bool _ExtrasFoldCurrentBlock_Action();
    bool _ExtrasUnfoldAllLines_Action();
    bool _FileClose_Action();
    bool _FilePageSetup_Action();
    bool _FilePrint_Action();
    bool _FileSave_Action();
    bool _FindFind_Action();
    bool _FindFindNext_Action();
    bool _FindReplace_Action();
    bool _FindReplaceFindNext_Action();
    bool _FileSaveAs_Action();
    bool _EditTab2Space_Action();

    // --- saving (EditorWinSave.cpp)
    // Writes the document to file, or to one the save dialog asks for when file is empty. False
    // only when the file could not be written (the user was told why); a cancelled dialog is true.
    bool DoFileSave(const QString& file);
    bool DoFileSaveAs();
    // The save dialog's name filter: the document type.
    static QString SaveNameFilter();

    // --- set-up (EditorWinSetup.cpp)
    // Applies QuorvelModule::mPref (read from the file first when there is none yet) to the
    // control and the result list; any number of times.
    void InitEditor();
    // The control's part of that, in the order the setters need.
    static void applyPreferences(CodeEditor& field, const PreferClass& pref);

    // --- methods of the document's other half (EditorWin.cpp)
    // Adds or removes a mark on each line of the selection (indent, unindent, comment).
    void AddDelString(bool remove, const std::vector<std::u32string>& marks, bool atStart);
    void SetSelLine(int line);
    void DoNaviSet(int line, int pos, const QString& func);
    void DoNaviJump(int direction);
    void DoNaviEnable();
    // Keeps the back and forward buttons centred on the content's width.
    void MoveNaviPos();
    void toggleBookmark();
    void reloadBookmarks();
    // Asks the print dialog for a printer, with the window's page layout and its title as the
    // document's name, and prints the document on it.
    void print();
    // Prints the document on the printer given, on the page layout given: the pages, copies and order
    // its settings ask for (PrintRun). A run that finds no page to print begins no print job and says
    // how many pages the document has; a print that fails at any step says so, and hands a queue no
    // job. A PDF file is written only once whole, as a document is saved, and its pages are grey
    // where the printer's colour mode asks for grey (PrintOutput).
    void print(QPrinter& printer, const QPageLayout& layout);
    // The same on the printer's own layout.
    void print(QPrinter& printer);
    // What print's page loop did: where each page printed ended, in the order printed (the line
    // and row the next page starts with, past the last line for the document's last page), and
    // how many pages the document has where the run came to its last one (0 where it did not).
    struct PrintedPages {
        std::vector<PrintPosition> ends;
        int documentPages = 0;
    };
    // print's page loop: the pages the run asks for, each framed in the printable area of the size
    // given (its top left at the painter's origin). nextPage answers the painter to draw a page
    // with: its first call begins printing, later ones move on to a new page; nullptr stops.
    // Lines are laid out for the pages passed over on a page of the device's resolution that is
    // never printed. inGrey draws every colour as its grey (PrintOutput::paintsInGrey).
    PrintedPages printPages(const QPaintDevice& device, const QSizeF& area, const std::function<QPainter*()>& nextPage,
                            const PrintRun& run, bool inGrey);
    // Every page once, onto g, which is already printing; newPage starts the next page.
    std::vector<PrintPosition> printPages(QPainter& g, const QSizeF& area, const std::function<void()>& newPage);

    // The encodings a file's bytes are told apart into (EditorWinEncoding.cpp).
    enum class TextEncoding { Utf32BE, Utf32LE, Utf16BE, Utf16LE, Utf8, Ascii, SystemDefault };
    // The encoding of a file's bytes, byte order included; reads nothing but the bytes.
    static TextEncoding GuessEncoding(QByteArrayView bytes);

    // --- layout handlers (EditorWinLayout.cpp)
    void verticalSB_ValueChanged();
    void horizontalSB_ValueChanged();
    void WindowSplitter1_Open();
    void WindowSplitter1_SplitterMoved(int position, int index);

    // --- the editor control's and the symbol bar's events (EditorWinEditorEvents.cpp)
    void TestField_Open();
    std::shared_ptr<AutocompleteOptions> TestField_AutocompleteOptionsForPrefix(const std::u32string& prefix);
    bool TestField_ShouldTriggerAutocomplete(const std::u32string& key, bool hasAutocompleteOptions);
    void TestField_SelChanged(int line, int column, int length);
    void TestField_HighlightingComplete();
    void TestField_TextChanged();
    bool TestField_UseBackgroundColorForLine(int lineIndex, Color& colour);
    void TestField_PaintBelowLine(int lineIndex, QPainter& g, int x, int y, int width, int height);
    void TestField_GutterClicked(int lineIndex, int x, int y);
    void TestField_PlaceholderSelected();
    bool TestField_KeyDown(const std::u32string& key);
    std::vector<std::shared_ptr<DocumentSymbol>> fieldInfo_GetSymbols();
    void fieldInfo_SymbolSelected(const std::shared_ptr<DocumentSymbol>& symbol);
    // The completion word tree (built by TestField_Open).
    PaTrie* MyAutocomplete() const { return mAutocomplete.get(); }

    // --- the find bar (EditorWinFindBar.cpp)
    void FindTF_TextChange();
    void FindTimer_Action();
    void FindingTimer_Action();
    void mlb_Change();
    bool FindEraseBtn_MouseDown(int x, int y);

    // --- the toolbar (EditorWinToolbar.cpp)
    void testTool_Open();
    void testTool_Action(QAction* item);

    // --- the editing-aid buttons and hidden controls (EditorWinButtons.cpp)
    bool CommBtn_MouseDown(int x, int y);
    bool indBtn_MouseDown(int index, int x, int y);
    bool NaviBtn_MouseDown(int index, int x, int y);
    bool EditField2_KeyDown(const QString& key);
    void PushButton1_Action();
    void Timer1_Action();

    // --- caret-line follow and the word double-click (EditorWinCaretLine.cpp)
    void SelLineChange_Action();
    void TestField_DoubleClick(int x, int y);
    void FieldDoubleClick_Action();

    // The definitions a Command double-click looks for (EditorWinCaretLine.cpp): the symbol name
    // holds one of them.
    static std::vector<std::u32string> definitionPatterns(const std::u32string& word, const std::u32string& delimiter);

    // The keywords completion offers, one blank between words (EditorWinKeywords.cpp).
    static const std::u32string& keywordList();

    // The window's modified mark.
    void SetWindowModified(bool modified);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Shows the help window in front, searching for text when there is some (EditorWinCaretLine.cpp):
    // the toolbar's "References" and the Option double-click.
    void lookUpInHelp(const std::u32string& text);

    // --- building (EditorWinLayout.cpp)
    void Layout();
    void _CreateControls0();
    void createButtonRow();
    void createEditorArea();
    void createHiddenControls();
    void createTimers();
    void bindEditorEvents();
    // Places every locked control for the content's size.
    void applyLocks(const QSize& contentSize);
    // Places the editor and its bars inside the splitter's upper pane.
    void layoutEditorPane();
    // Drags of files over the editor and Return in the go-to-line field (EditorWin.cpp).
    bool filterEvent(QObject* watched, QEvent* event);
    bool dropFilter(QObject* watched, QEvent* event);
    bool keyFilter(QObject* watched, QEvent* event);
    // The local files a drag carries; none for a drag without file URLs.
    static std::vector<QString> localFiles(const QMimeData* data);

    // A control's design rectangle and the content edges it is locked to.
    struct Placement {
        QWidget* control = nullptr;
        QRect design;
        bool lockLeft = false;
        bool lockTop = false;
        bool lockRight = false;
        bool lockBottom = false;
    };
    std::vector<Placement> mPlacements;

    struct Controls {
        QScrollBar* verticalSB = nullptr;
        QScrollBar* horizontalSB = nullptr;
        CodeEditor* TestField = nullptr;
        QLineEdit* EditField2 = nullptr;
        QLabel* StaticText4 = nullptr;
        QPushButton* PushButton1 = nullptr;
        EditorControls* fieldInfo = nullptr;
        TestToolbar* testTool = nullptr;
        QTimer* Timer1 = nullptr;
        QTreeWidget* mlb = nullptr;
        QSplitter* WindowSplitter1 = nullptr;
        PictureButton* FindEraseBtn = nullptr;
        PictureButton* FindBtn = nullptr;
        QLineEdit* FindTF = nullptr;
        QTimer* FindTimer = nullptr;
        std::array<PictureButton*, 2> NaviBtn{};
        PictureButton* CommBtn = nullptr;
        QTimer* FindingTimer = nullptr;
        QTimer* SelLineChange = nullptr;
        std::array<PictureButton*, 2> indBtn{};
        QTimer* FieldDoubleClick = nullptr;
        QFrame* Line1 = nullptr;
        QFrame* Line2 = nullptr;
        // The splitter's upper pane: the editor with both bars.
        QWidget* editorPane = nullptr;
    };
    // Every control is a child of the window (Qt owns them); these only point at them.
    Controls mControls;

    QString mTitle;
    CaseInsensitiveDictionary<QString, MenuHandler> mMenuHandlers;

    // --- saving (EditorWinSave.cpp)
    enum class SaveOutcome { Saved, Cancelled, Failed };
    SaveOutcome saveDocument(const QString& file);
    // Brought up to date by the control's Save, where it lies when it has room for the text.
    std::u32string mSavedData;
    // The last answer of TextDiffersFromSaved and the control's change count it was given at;
    // empty once the saved text changes.
    struct ChangedTest {
        std::uint64_t changeCount = 0;
        bool differs = false;
    };
    std::optional<ChangedTest> mChangedTest;
    // Set where a save that failed changed the window's file (part of the new text, or the whole of
    // it not safe on the disk yet): the file then holds no text the window had, whatever is undone,
    // until a save succeeds or a text is loaded.
    bool mSavedTextLost = false;
    std::unique_ptr<PaTrie> mAutocomplete;

    // --- the find bar's walk (EditorWinFindBar.cpp)
    // The text searched: one copy per search, shared by every step of its walk.
    std::shared_ptr<const std::u32string> mFindText;
    std::unique_ptr<RegexSearch> mScanner;
    std::unique_ptr<RegexMatch> mMatch;
};
