#pragma once

#include "help/HelpData.h"
#include "help/HelpModule.h"

#include <QByteArray>
#include <QImage>
#include <QRegularExpression>
#include <QRgb>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

class HelpList;
class PictureLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QMenuBar;
class QPainter;
class QPushButton;
class QSplitter;
class QTextEdit;
class QTimer;

// The reference help window: a list of the children of one node of the help tree on the left, the
// chosen entry with its syntax line coloured on the right, Back above the list, and a search field
// whose term, a regular expression shaped by the Word, Begin and End boxes, is looked for in every
// node 400 ms after the field last changed. At most one is open (Instance); it builds its tree
// from the compiled-in reference when it opens and keeps its place and size in the global
// preferences record, written (atomically, failures unreported) when it moves and when it closes.
// Main thread only.
class HelpWin : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 500;
    static constexpr int defaultHeight = 400;
    static constexpr int minimumSide = 64;
    static constexpr int maximumSide = 32000;
    // Stored sizes up to these are not applied when the window opens.
    static constexpr int smallestStoredWidth = 400;
    static constexpr int smallestStoredHeight = 100;
    static constexpr int searchDelayMs = 400;
    // Neither side of the splitter gets narrower.
    static constexpr int splitterMinimum = 35;
    // The colours of an entry's text.
    static constexpr QRgb basicWordColor = 0x0000FF;
    static constexpr QRgb asColor = 0x00AA00;
    static constexpr QRgb nameColor = 0xFF0000;
    static constexpr QRgb searchColor = 0xFF00FF;
    // The option boxes, by index.
    enum SearchOption { Word = 0, Begin = 1, End = 2 };

    // The open help window, else a new one, shown.
    static HelpWin* Instance();

    // A window over the tree of a property list's text; the program's is compiled in.
    explicit HelpWin(const QByteArray& propertyList = HelpModule::referenceText());
    ~HelpWin() override;

    static QString kReferences(const QString& language = QString());
    static QString kBack(const QString& language = QString());

    // --- Controls ---
    HelpList* dlb() const { return mDlb; }
    QTextEdit* dtf() const { return mDtf; }
    QPushButton* uppPB() const { return mUppPB; }
    QSplitter* WindowSplitter1() const { return mWindowSplitter1; }
    QLabel* dlv() const { return mDlv; }
    PictureLabel* Canvas1() const { return mCanvas1; }
    QLineEdit* ftf() const { return mFtf; }
    PictureLabel* Canvas2() const { return mCanvas2; }
    QTimer* SearchChange() const { return mSearchChange; }
    QCheckBox* SopCb(int index) const { return mSopCb.at(static_cast<std::size_t>(index)); }
    // The area under the menu bar that the controls are placed in; the whole window without one.
    QWidget* content() const { return mContent; }
    // The application's menus, when the application has them.
    QMenuBar* menuBar() const { return mMenuBar; }

    // --- HelpWinBrowse.cpp ---
    // Lists the children of node ("Overview" first) and makes it the listed node; nothing for null.
    void UpdateList(HelpData* node);
    // Shows an entry: its text, the first line bold, the type words blue and " as " green in the
    // first line, the entry's name red and the last search's matches magenta throughout.
    void UpdateData(HelpData* node);

    // --- HelpWinSearch.cpp ---
    // Searches the whole tree for the search field's text; an empty text lists mTarget again.
    void DoFind();
    // Appends the hits among node and its descendants to the list, depth first.
    void DoFind(HelpData* node, const QString& term);
    // The term with the word-boundary marks that the option boxes ask for.
    QString searchPattern(const QString& term) const;

    // --- The window's state ---
    // The root of the tree; every node hangs below it.
    std::unique_ptr<HelpData> mHelp;
    // The node whose children the list shows.
    HelpData* mTarget = nullptr;
    // The words coloured blue in an entry's first line.
    QStringList mBASIC;
    // The pattern of the last search, highlighted in every entry shown; "" for none. Only a
    // pattern that compiles is ever stored.
    QString mSearched;
    // The row text of the entry last shown from the list.
    QString mLastSelect;
    // Set by the search timer before it searches; a search stops when it sees it set.
    bool mChangeSearch = false;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // --- HelpWinLayout.cpp ---
    void Layout();
    void CreateControls();
    void CreateControls0();
    // Keeps each control's distance to the content's edges it follows.
    void placeControls();
    int menuBarHeight() const;
    void WindowSplitter1_Open();

    // --- HelpWin.cpp ---
    void Event_Open(const QByteArray& propertyList);
    void Event_Moved();
    void Event_Close();
    bool Canvas1_MouseDown(int x, int y);
    bool Canvas2_MouseDown(int x, int y);
    void ftf_TextChange();
    void SearchChange_Action();
    void SopCb_Action();

    // --- HelpWinBrowse.cpp ---
    void dlb_Change();
    void uppPB_Action();
    int selectedRow() const;
    // A row of the list with its text, standing for node.
    static QListWidgetItem* makeRow(const QString& text, HelpData* node);

    // --- HelpWinSearch.cpp ---
    // The expression of a pattern, made once per pattern rather than per node.
    const QRegularExpression& expressionFor(const QString& pattern);

    QMenuBar* mMenuBar = nullptr; // the controls are owned by the window
    QWidget* mContent = nullptr;
    HelpList* mDlb = nullptr;
    QTextEdit* mDtf = nullptr;
    QPushButton* mUppPB = nullptr;
    QSplitter* mWindowSplitter1 = nullptr;
    QLabel* mDlv = nullptr;
    PictureLabel* mCanvas1 = nullptr;
    QLineEdit* mFtf = nullptr;
    PictureLabel* mCanvas2 = nullptr;
    QTimer* mSearchChange = nullptr;
    std::array<QCheckBox*, 3> mSopCb{};

    QRegularExpression mExpression;
    // Moves before the window is first shown are its own placing, not the user's.
    bool mMovesTracked = false;
    bool mClosed = false;
};

// The clear picture beside the search field, read from the bundle on first use and kept once
// read; a null image while it is missing.
QImage Black_Remove();
