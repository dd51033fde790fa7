#pragma once

#include "platform/CaseInsensitiveDictionary.h"
#include "platform/Color.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The find and replace window and, at class level, the find state of the whole application:
// the search and replacement terms, the two options, the terms used in this run and where the
// window last closed. The class-level operations (FindOperations.cpp) act on the editor control
// that last had the focus, whether or not the window is open; while it is open they read its
// boxes, write their messages into its label and append new terms to its lists.
//
// The window (FindWindow.cpp, FindWindowLayout.cpp) is an ordinary top-level window with the
// shared menus in a bar of its own above a fixed 527 x 154 content. It keeps no state of its
// own: opening fills it from the class-level state, and its boxes write every change straight
// back. Its place is stored in gPref on every move the user makes and, for the run, in
// lastLeft/lastTop when it closes. At most one exists (instance()); it deletes itself once
// closed. Every search is literal: no user text is ever compiled as a pattern.
//
// Main thread only; nothing is locked.
class FindWindow : public QWidget {
    Q_OBJECT

public:
    // --- design values (FindWindowLayout.cpp)
    static constexpr int designWidth = 527;
    static constexpr int designHeight = 154;
    static constexpr Color resultsColor = 0x888888;

    // --- messages of the operations
    static constexpr const char* notFoundMessage = "Not Found";
    // Follows the count of a replace-all that replaced something.
    static constexpr const char* replacedSuffix = " Replaced";

    // A set of terms in the order of first use; a term in other letter case is the same term,
    // kept as first spelt.
    using TermHistory = CaseInsensitiveDictionary<QString, bool>;

    // --- class-level state (FindOperations.cpp). Written by the class's operations and its
    // window's handlers; the rest of the program only calls the operations below.
    static inline QPointer<FindWindow> CurrentFindWindow;
    static inline QString lastSearchTerm;
    static inline QString lastReplaceTerm;
    static inline bool lastIgnoreCaseValue = true;
    static inline bool lastWrapAroundValue = true;
    // Created empty on first use.
    static inline std::unique_ptr<TermHistory> findTerms;
    static inline std::unique_ptr<TermHistory> replaceTerms;
    // Where the window last closed in this run; -1 until it has closed once.
    static inline int lastLeft = -1;
    static inline int lastTop = -1;

    // --- class-level operations (FindOperations.cpp)
    // Find Next: true when a hit was selected.
    static bool findNext();
    // One search for lastSearchTerm in the focused control from start (negative: from the end of
    // the selection); true when a hit was selected.
    static bool findNext(bool ignoreCase, bool wrapAround, bool redraw, int start);
    // The focused control's selection becomes lastReplaceTerm, one undo step of its own.
    static void replace();
    static void replaceAndFind();
    // Every occurrence from the start of the text, undone together by one Undo.
    static void replaceAll();
    static void addFindTerm();
    static void addReplaceTerm();

    // --- the one window (FindWindow.cpp)
    // The open find window, else a new one, shown.
    static FindWindow* instance();
    // The screens the stored place is checked against; an empty function restores the real ones.
    static void setScreensSource(std::function<QList<QRect>()> source);

    FindWindow();
    ~FindWindow() override;

    // Puts term into the find box, makes it the search term and brings the window to the front,
    // restored where it was minimized.
    void ShowWithString(const QString& term);
    // Appends a row to a box's list; the box's text stays as it is and raises no change.
    static void appendRow(QComboBox* box, const QString& term);

    // --- controls (FindWindowLayout.cpp)
    QLabel* StaticText1() const { return mControls.StaticText1; }
    QLabel* StaticText2() const { return mControls.StaticText2; }
    QComboBox* txtToFind() const { return mControls.txtToFind; }
    QComboBox* txtToReplace() const { return mControls.txtToReplace; }
    QCheckBox* ignoreCase() const { return mControls.ignoreCase; }
    QCheckBox* wrapAround() const { return mControls.wrapAround; }
    QPushButton* btnReplaceAll() const { return mControls.btnReplaceAll; }
    QPushButton* btnReplace() const { return mControls.btnReplace; }
    QPushButton* btnReplaceAndFind() const { return mControls.btnReplaceAndFind; }
    QPushButton* btnNext() const { return mControls.btnNext; }
    QLabel* results() const { return mControls.results; }
    // The content area under the menu bar, where the controls stand.
    QWidget* content() const { return mContent; }

    // --- handlers (FindWindow.cpp)
    void txtToFind_TextChanged();
    void txtToReplace_TextChanged();
    void ignoreCase_Action();
    void wrapAround_Action();
    void btnReplaceAll_Action();
    void btnReplace_Action();
    void btnReplaceAndFind_Action();
    void btnNext_Action();

    // --- window events (FindWindow.cpp)
    void Event_Open();
    void Event_Moved();
    void Event_Close();

protected:
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Return typed in any control of the window presses Next.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- building (FindWindowLayout.cpp)
    void Layout();
    void _CreateControls0();
    void bindHandlers();

    struct Controls {
        QLabel* StaticText1 = nullptr;
        QLabel* StaticText2 = nullptr;
        QComboBox* txtToFind = nullptr;
        QComboBox* txtToReplace = nullptr;
        QCheckBox* ignoreCase = nullptr;
        QCheckBox* wrapAround = nullptr;
        QPushButton* btnReplaceAll = nullptr;
        QPushButton* btnReplace = nullptr;
        QPushButton* btnReplaceAndFind = nullptr;
        QPushButton* btnNext = nullptr;
        QLabel* results = nullptr;
    };
    // Every control is a child of the content area (Qt owns them); these only point at them.
    Controls mControls;
    QWidget* mContent = nullptr;
    // Moves before the window is first shown are its own placing, not the user's.
    bool mMovesTracked = false;
    bool mClosed = false;
};
