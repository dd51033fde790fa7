// The help window's design: its window settings, its controls in the order of their creation,
// and the edges each control follows when the window is resized. The application's menus stand
// above the designed area, which keeps its size and places.

#include "app/MenuBar1.h"
#include "help/HelpList.h"
#include "help/HelpWin.h"
#include "help/PictureLabel.h"
#include "help/ReferenceText.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>

#include "platform/BundlePicture.h"

#include <algorithm>

namespace {
// The sizes handed to systemFont and the handle width are in pixels.
constexpr int listTextSize = 14;
constexpr int fieldTextSize = 11;
constexpr int splitterHandleWidth = 12;

// Bits that combine freely. With Left and Right both set a control stretches, with Right alone it
// moves, and without Right it stays where the design puts it; Top and Bottom do the same for the
// height.
enum Follows { Left = 1, Top = 2, Right = 4, Bottom = 8 };

struct Placement {
    QRect design; // in the 500 x 400 window
    int follows;
};

// The list and the text area share the splitter's row; it follows all four edges, so the list
// keeps its width and the text area takes every change.
const Placement splitterPlace{QRect(0, 60, 500, 320), Left | Top | Right | Bottom};
const Placement backPlace{QRect(10, 10, 80, 20), Left | Top};
const Placement pathPlace{QRect(10, 40, 315, 20), Left | Top | Right};
const Placement findPicturePlace{QRect(293, 5, 32, 32), Top | Right};
const Placement searchFieldPlace{QRect(326, 10, 140, 22), Top | Right};
const Placement clearPicturePlace{QRect(468, 10, 20, 20), Top | Right};
// "Begin", "End" and "Word" read from left to right; the indexes say Word, Begin, End.
const Placement optionPlaces[]{{QRect(433, 36, 55, 20), Top | Right},
                               {QRect(325, 36, 55, 20), Top | Right},
                               {QRect(380, 36, 50, 20), Top | Right}};
// In the same order as optionPlaces, since one index picks a box's caption and its place.
const char* const optionCaptions[]{"Word", "Begin", "End"};

// Only the family comes from the system's general font, not its weight or style; a pixelSize of 0
// keeps the default size.
QFont systemFont(int pixelSize = 0)
{
    QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    return font;
}

// Starts from the design rectangle each time, so repeated resizes never add up. In a content area
// 100 wider than the default, the path label (Left and Right) grows from 315 to 415, while the
// clear picture (Right alone) moves from x 468 to 568.
void place(QWidget* widget, const Placement& placement, QSize window)
{
    const int dw = window.width() - HelpWin::defaultWidth;
    const int dh = window.height() - HelpWin::defaultHeight;
    QRect rect = placement.design;
    if (placement.follows & Right) {
        if (placement.follows & Left)
            rect.setWidth(std::max(0, rect.width() + dw));
        else
            rect.moveLeft(rect.left() + dw);
    }
    if (placement.follows & Bottom) {
        if (placement.follows & Top)
            rect.setHeight(std::max(0, rect.height() + dh));
        else
            rect.moveTop(rect.top() + dh);
    }
    widget->setGeometry(rect);
}

QImage findPicture()
{
    // Static, so the picture object is built on the first call and reused afterwards.
    static BundlePicture picture(QStringLiteral("tool_find.png"));
    return picture.picture();
}
}

// Has to run before CreateControls, whose controls take mContent as their parent. The menu bar
// comes before the sizes because they include its height.
void HelpWin::Layout()
{
    setWindowTitle(kReferences());
    // CustomizeWindowHint drops the default title bar hints, so only the ones named here apply and
    // no maximize button is asked for.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setFont(systemFont());
    if (MenuBar1::exists())
        mMenuBar = MenuBar1::instance().CreateMenuBar(this);
    mContent = new QWidget(this);
    // The bar's height is added so that the content area below it gets the full design size.
    resize(defaultWidth, defaultHeight + menuBarHeight());
    setMinimumSize(minimumSide, minimumSide + menuBarHeight());
    setMaximumSize(maximumSide, maximumSide);
}

// Asks for the size hint, not the current height, because Layout needs the value before
// placeControls has given the bar its geometry. Without a menu bar it is 0.
int HelpWin::menuBarHeight() const
{
    return mMenuBar ? mMenuBar->sizeHint().height() : 0;
}

void HelpWin::CreateControls()
{
    CreateControls0();
}

// Creation order matters: Qt uses it for the tab order and for stacking siblings. Signals are
// connected last, so that setting up the controls runs no handler.
void HelpWin::CreateControls0()
{
    mWindowSplitter1 = new QSplitter(Qt::Horizontal, mContent);
    mWindowSplitter1->setChildrenCollapsible(false);
    mWindowSplitter1->setHandleWidth(splitterHandleWidth);
    mWindowSplitter1->setOpaqueResize(true);

    mDlb = new HelpList(mContent);
    mDlb->setFont(systemFont(listTextSize));
    mDlb->setSelectionMode(QAbstractItemView::SingleSelection);
    mDlb->setDragDropMode(QAbstractItemView::NoDragDrop);
    mDlb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mDlb->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mDlb->setFrameShape(QFrame::StyledPanel);
    // Together with the non-collapsible children this keeps a drag of the handle from hiding the
    // list.
    mDlb->setMinimumWidth(splitterMinimum);

    mDtf = new ReferenceText(mContent);
    mDtf->setReadOnly(true);
    mDtf->setFont(systemFont());
    mDtf->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mDtf->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mDtf->setTabChangesFocus(true);
    mDtf->setAcceptRichText(false);
    mDtf->setMinimumWidth(splitterMinimum);
    // Fixed black on white, whatever the system's palette, so the entry colours keep the same
    // background.
    QPalette textPalette = mDtf->palette();
    textPalette.setColor(QPalette::Text, Qt::black);
    textPalette.setColor(QPalette::Base, Qt::white);
    mDtf->setPalette(textPalette);

    mUppPB = new QPushButton(kBack(), mContent);
    // Disabled until UpdateList shows a node that has a parent.
    mUppPB->setEnabled(false);
    mUppPB->setAutoDefault(false);
    mUppPB->setDefault(false);

    mDlv = new QLabel(QStringLiteral("top"), mContent);
    QFont bold = systemFont();
    bold.setBold(true);
    mDlv->setFont(bold);
    mDlv->setTextInteractionFlags(Qt::NoTextInteraction);
    mDlv->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mDlv->setAutoFillBackground(true);
    QPalette pathPalette = mDlv->palette();
    pathPalette.setColor(QPalette::WindowText, Qt::black);
    mDlv->setPalette(pathPalette);

    mCanvas1 = new PictureLabel(mContent);
    mCanvas1->setPicture(findPicture());

    mFtf = new QLineEdit(mContent);
    mFtf->setFont(systemFont(fieldTextSize));

    mCanvas2 = new PictureLabel(mContent);
    mCanvas2->setPicture(Black_Remove());

    // Each start gives one timeout at most, and starting it again while it runs begins the wait
    // anew.
    mSearchChange = new QTimer(this);
    mSearchChange->setSingleShot(true);
    mSearchChange->setInterval(searchDelayMs);

    for (std::size_t index = 0; index < mSopCb.size(); ++index) {
        mSopCb[index] = new QCheckBox(QString::fromLatin1(optionCaptions[index]), mContent);
        mSopCb[index]->setFont(systemFont(fieldTextSize));
    }
    // Every control must exist by now, as placeControls uses them all.
    placeControls();

    // Selections made by code arrive here too: DoFind's setCurrentRow shows its hit through
    // dlb_Change.
    connect(mDlb, &QListWidget::itemSelectionChanged, this, [this] { dlb_Change(); });
    connect(mUppPB, &QPushButton::clicked, this, [this] { uppPB_Action(); });
    mCanvas1->MouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };
    connect(mFtf, &QLineEdit::textChanged, this, [this] { ftf_TextChange(); });
    mCanvas2->MouseDown = [this](int x, int y) { return Canvas2_MouseDown(x, y); };
    connect(mSearchChange, &QTimer::timeout, this, [this] { SearchChange_Action(); });
    // The clicked signal, unlike toggled, is not sent when code sets a box.
    for (QCheckBox* box : mSopCb)
        connect(box, &QCheckBox::clicked, this, [this] { SopCb_Action(); });
}

void HelpWin::placeControls()
{
    const int bar = menuBarHeight();
    if (mMenuBar)
        mMenuBar->setGeometry(0, 0, width(), bar);
    // Clamped at 0 for a window lower than its menu bar.
    mContent->setGeometry(0, bar, width(), std::max(0, height() - bar));
    const QSize window = mContent->size();
    place(mWindowSplitter1, splitterPlace, window);
    place(mUppPB, backPlace, window);
    place(mDlv, pathPlace, window);
    place(mCanvas1, findPicturePlace, window);
    place(mFtf, searchFieldPlace, window);
    place(mCanvas2, clearPicturePlace, window);
    for (std::size_t index = 0; index < mSopCb.size(); ++index)
        place(mSopCb[index], optionPlaces[index], window);
}

// Adding the widgets moves them from mContent into the splitter, the list on the left because it
// is added first. The stretch factors 0 and 1 give width changes to the text; 170 + 318 plus the
// handle's 12 make the design's 500.
void HelpWin::WindowSplitter1_Open()
{
    mWindowSplitter1->addWidget(mDlb);
    mWindowSplitter1->addWidget(mDtf);
    mWindowSplitter1->setStretchFactor(0, 0);
    mWindowSplitter1->setStretchFactor(1, 1);
    mWindowSplitter1->setSizes({170, 318});
}
