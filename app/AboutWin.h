#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>

class QLabel;

// The about box: the about picture as backdrop on white, the short version and the maker's
// contact lines on it. Shown modally from the Help menu; a press anywhere in it closes it, and the
// next request makes a new one.
class AboutWin : public QDialog {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 512;
    static constexpr int defaultHeight = 200;
    static constexpr int labelTextSize = 11;

    // The about box that is open, else a new one (it deletes itself once closed).
    static AboutWin* Instance();

    AboutWin();

    QLabel* Label1() const { return mLabel1; }
    QLabel* Label2() const { return mLabel2; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // --- AboutWinLayout.cpp ---
    void Layout();
    void CreateControls();
    void CreateControls0();

    // --- AboutWin.cpp ---
    void Label1_Open();
    // Closes the box, wherever the press was; false: nothing more follows for that press.
    bool Event_MouseDown(int x, int y);

    QImage mBackdrop;
    QLabel* mLabel1 = nullptr; // both owned by the box
    QLabel* mLabel2 = nullptr;
    bool mClosed = false;
};

// The about picture from the bundle, kept for the run once read; a null image while it is
// missing, looked for again at the next call.
QImage icn_quorvelapp_about512();
