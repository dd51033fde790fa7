// The find window's design: its window settings, the shared menus in a bar of its own, and the
// eleven controls in the order of their creation (also the tab order), each at its design place.
#include "dialogs/FindWindow.h"

#include "app/LocalizeModule.h"
#include "app/MenuBar1.h"
#include "platform/ReportGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr Color labelColor = 0x000000;

// Each rectangle is x, y, width, height in the coordinates of mContent, so the height of the menu
// bar above does not enter into them. The three right-hand controls share one edge: 123 + 384, 427
// + 80 and 357 + 150 all give 507. The buttons stand 12 apart: the first ends at 100 + 93 = 193
// and the next starts at 205. A change to one width therefore has to be carried through its row.
const QRect staticText1Rect(18, 14, 100, 20);
const QRect staticText2Rect(18, 46, 100, 20);
const QRect txtToFindRect(123, 15, 384, 20);
const QRect txtToReplaceRect(123, 47, 384, 20);
const QRect ignoreCaseRect(27, 79, 138, 20);
const QRect wrapAroundRect(177, 79, 168, 20);
const QRect btnReplaceAllRect(100, 111, 93, 20);
const QRect btnReplaceRect(205, 111, 80, 20);
const QRect btnReplaceAndFindRect(297, 111, 118, 20);
const QRect btnNextRect(427, 111, 80, 20);
const QRect resultsRect(357, 79, 150, 20);

// The new control is a child of content, which deletes it, so callers keep plain pointers and must
// not free them. Control needs a constructor that accepts the parent widget alone. The name has to
// be Latin-1.
template <typename Control>
Control* create(QWidget* content, const char* name, const QRect& place)
{
    auto* const control = new Control(content);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}

QLabel* createLabel(QWidget* content, const char* name, const QRect& place, const QString& text, Color colour)
{
    QLabel* const label = create<QLabel>(content, name, place);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    // The label's own palette is copied and only the text colour replaced, so its other colours
    // stay. Without a colour group, setColor covers the active, inactive and disabled states
    // alike.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toQColor(colour));
    label->setPalette(palette);
    return label;
}

// An editable box whose typed text is never completed from its list nor added to it on Return.
QComboBox* createTermBox(QWidget* content, const char* name, const QRect& place)
{
    QComboBox* const box = create<QComboBox>(content, name, place);
    box->setEditable(true);
    // This has to follow setEditable(true): that call creates the line edit together with a
    // default completer, and without a line edit there is no completer to remove.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QCheckBox* createCheckBox(QWidget* content, const char* name, const QRect& place, const QString& caption)
{
    QCheckBox* const box = create<QCheckBox>(content, name, place);
    box->setText(caption);
    // Both options start switched on. The change from off to on emits toggled here, but the box
    // has only just been made and is connected later, in bindHandlers, so no action handler runs.
    box->setChecked(true);
    return box;
}

QPushButton* createButton(QWidget* content, const char* name, const QRect& place, const QString& caption,
                          const char* helpTag)
{
    QPushButton* const button = create<QPushButton>(content, name, place);
    button->setText(caption);
    button->setToolTip(QString::fromLatin1(helpTag));
    // Return is the window's own (keyPressEvent), never a focused button's.
    button->setAutoDefault(false);
    return button;
}
} // namespace

// Has to run before _CreateControls0 and bindHandlers, since it makes mContent, the parent of the
// controls and the root of the search for widgets to filter.
void FindWindow::Layout()
{
    setWindowTitle(LocalizeModule::kFind());
    // An ordinary window with a close box only: no minimise, maximise or full-screen button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* const layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout places the bar above its items and counts its height into the window's size, so
    // the content starts right below it.
    layout->setMenuBar(MenuBar1::instance().CreateMenuBar(this));
    mContent = new QWidget(this);
    // With margins and spacing at 0, this fixed size plus the bar is all that the window's size is
    // made of.
    mContent->setFixedSize(designWidth, designHeight);
    layout->addWidget(mContent);
    // Not resizable: the window is as large as its bar and its content.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// mControls only refers to the controls; mContent owns them. Moving one of these statements moves
// the control in the tab order. The labels take no focus, so tabbing starts at txtToFind.
void FindWindow::_CreateControls0()
{
    QWidget* const area = mContent;
    mControls.StaticText1 = createLabel(area, "StaticText1", staticText1Rect, LocalizeModule::kFindC(), labelColor);
    mControls.StaticText2 =
        createLabel(area, "StaticText2", staticText2Rect, LocalizeModule::kReplaceWithC(), labelColor);
    mControls.txtToFind = createTermBox(area, "txtToFind", txtToFindRect);
    mControls.txtToReplace = createTermBox(area, "txtToReplace", txtToReplaceRect);
    mControls.ignoreCase = createCheckBox(area, "ignoreCase", ignoreCaseRect, LocalizeModule::kIgnoreCase());
    mControls.wrapAround = createCheckBox(area, "wrapAround", wrapAroundRect, LocalizeModule::kWrapAround());
    mControls.btnReplaceAll = createButton(area, "btnReplaceAll", btnReplaceAllRect, LocalizeModule::kReplaceAll(),
                                           "Replace all occurrences of the find text");
    mControls.btnReplace = createButton(area, "btnReplace", btnReplaceRect, LocalizeModule::kReplace(),
                                        "Replace selected text with the replacement text");
    mControls.btnReplaceAndFind =
        createButton(area, "btnReplaceAndFind", btnReplaceAndFindRect, LocalizeModule::kReplaceFind(),
                     "Replace selected text and find next occurrence of the find text");
    mControls.btnNext = createButton(area, "btnNext", btnNextRect, LocalizeModule::kNext(),
                                     "find next occurrence of the find text");
    // Created with no text, so nothing shows in its place at the end of the check box row until a
    // text is set.
    mControls.results = createLabel(area, "results", resultsRect, QString(), resultsColor);
}

// Needs every control in place: the connections use the pointers in mControls, and the loop at the
// end reaches only widgets that exist by then. That search is recursive, so it also takes in
// widgets nested in the combo boxes, such as their line edits. It should run once per window, as a
// second run would connect every handler twice.
void FindWindow::bindHandlers()
{
    // editTextChanged is emitted for typing, for a row picked from the list and for text set by
    // code, so the handler runs for all three.
    connect(mControls.txtToFind, &QComboBox::editTextChanged, this,
            ReportGuard::wrap([this] { txtToFind_TextChanged(); }));
    connect(mControls.txtToReplace, &QComboBox::editTextChanged, this,
            ReportGuard::wrap([this] { txtToReplace_TextChanged(); }));
    // toggled, unlike clicked, also reports a state set by code, so a later setChecked that
    // changes the box runs the handler too.
    connect(mControls.ignoreCase, &QCheckBox::toggled, this, ReportGuard::wrap([this] { ignoreCase_Action(); }));
    connect(mControls.wrapAround, &QCheckBox::toggled, this, ReportGuard::wrap([this] { wrapAround_Action(); }));
    connect(mControls.btnReplaceAll, &QPushButton::clicked, this, ReportGuard::wrap([this] { btnReplaceAll_Action(); }));
    connect(mControls.btnReplace, &QPushButton::clicked, this, ReportGuard::wrap([this] { btnReplace_Action(); }));
    connect(mControls.btnReplaceAndFind, &QPushButton::clicked, this,
            ReportGuard::wrap([this] { btnReplaceAndFind_Action(); }));
    connect(mControls.btnNext, &QPushButton::clicked, this, ReportGuard::wrap([this] { btnNext_Action(); }));
    // Return in the boxes reaches the window only through this filter: the boxes take it first.
    for (QWidget* const control : mContent->findChildren<QWidget*>())
        control->installEventFilter(this);
}
