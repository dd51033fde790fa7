// The syntax colours window's settings and controls, and their places as the window's height
// follows the list.

#include "dialogs/SyntaxColors.h"

#include "app/LocalizeModule.h"
#include "dialogs/SwatchDelegate.h"
#include "platform/PixelFont.h"
#include "platform/ReportGuard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Buttons: left, top at design time, locked to the window's left and bottom edges.
constexpr int buttonWidth = 80;
constexpr int buttonHeight = 22;
constexpr int okLeft = 145;
// Save ends at 53 + 80 = 133, which leaves 12 pixels before OK at 145.
constexpr int saveLeft = 53;
constexpr int buttonTop = 260;
// Measured from the window's bottom edge to the buttons' top: 300 - 260 = 40. resizeEvent
// subtracts it from the current height, so the buttons keep their design place at any height.
constexpr int buttonBottomGap = SyntaxColors::designHeight - buttonTop;
// Column widths after the first, which takes the rest.
constexpr int colourColumnWidth = 40;
constexpr int styleColumnWidth = 24;
} // namespace

void SyntaxColors::Layout()
{
    setWindowTitle(QString::fromUtf8(designTitle));
    // A movable modal dialog with a close box and nothing else in its frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Fixes both the minimum and the maximum size, so the user cannot drag the window larger; a
    // later change of height has to move these limits too.
    setFixedSize(designWidth, designHeight);
}

void SyntaxColors::CreateControls()
{
    _CreateControls0();
    // Runs last, once every control exists and its signals are connected.
    definitionColors_Open();
}

void SyntaxColors::_CreateControls0()
{
    mDefinitionColors = new QTreeWidget(this);
    mDefinitionColors->setGeometry(0, 0, designWidth, designHeight - listMargin);
    mDefinitionColors->setColumnCount(columnCount);
    // The split gives six labels, in the order of the Column enum; a new or moved column has to
    // change both.
    mDefinitionColors->setHeaderLabels(QStringLiteral("Context Name\tColor\tBack\tB\tI\tU").split(QLatin1Char('\t')));
    QHeaderView* const header = mDefinitionColors->header();
    header->setSectionsMovable(false);
    // A stretched last section would ignore its fixed width and compete with the name column for
    // the spare room.
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(styleColumnWidth);
    header->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    for (int column = colorColumn; column < columnCount; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        // Relies on the enum's order: columns 1 and 2 get 40 pixels, 3 to 5 get 24. The name
        // column is left with 278 - 80 - 72 = 126, less the list's border.
        header->resizeSection(column, column <= backColumn ? colourColumnWidth : styleColumnWidth);
    }
    // The heading row and the list's border together take one row's height, so that the size
    // rule shows every row whole without scrolling.
    header->setFixedHeight(rowHeight - 2 * mDefinitionColors->frameWidth());
    mDefinitionColors->setUniformRowHeights(true);
    // The view does not take ownership of a delegate, so the list is also passed as its parent and
    // deletes it.
    mDefinitionColors->setItemDelegate(new SwatchDelegate(
        rowHeight,
        [this](QPainter& g, const QRect& cell, const QModelIndex& index) {
            return definitionColors_CellBackgroundPaint(g, cell, mDefinitionColors->itemFromIndex(index),
                                                        index.column());
        },
        mDefinitionColors));
    mDefinitionColors->setFont(PixelFont::make(QStringLiteral("SmallSystem"), 0));
    mDefinitionColors->setSelectionMode(QAbstractItemView::SingleSelection);
    mDefinitionColors->setDragEnabled(false);
    // With both bars off, the user has no bar to reach rows below the edge, so the window's height
    // has to follow the rows.
    mDefinitionColors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mDefinitionColors->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mDefinitionColors->setFocusPolicy(Qt::StrongFocus);
    // Mouse events over the cells go to the viewport, not to the tree widget itself, so the filter
    // is installed there.
    mDefinitionColors->viewport()->installEventFilter(this);
    connect(mDefinitionColors, &QTreeWidget::itemExpanded, this,
            ReportGuard::wrap([this](QTreeWidgetItem* row) { definitionColors_ExpandRow(row); }));
    connect(mDefinitionColors, &QTreeWidget::itemCollapsed, this,
            ReportGuard::wrap([this](QTreeWidgetItem* row) { definitionColors_CollapseRow(row); }));
    // itemChanged fires for changes made by code as well as for a clicked check box, so filling
    // rows can reach this handler too.
    connect(mDefinitionColors, &QTreeWidget::itemChanged, this,
            ReportGuard::wrap([this](QTreeWidgetItem* row, int column) { definitionColors_CellAction(row, column); }));

    mBtnOk = new QPushButton(QStringLiteral("OK"), this);
    mBtnOk->setGeometry(okLeft, buttonTop, buttonWidth, buttonHeight);
    mBtnOk->setFont(PixelFont::make(QStringLiteral("System"), buttonTextSize));
    // Buttons in a dialog are auto-default unless told otherwise, and Return pressed in the list
    // would then click one.
    mBtnOk->setAutoDefault(false);
    mBtnOk->setDefault(false);
    connect(mBtnOk, &QPushButton::clicked, this, ReportGuard::wrap([this] { btnOk_Action(); }));

    mSizeTimer = new QTimer(this);
    mSizeTimer->setInterval(sizeTimerPeriodMs);
    // Starting it again before it fires restarts the wait, so several starts within 5 ms end in
    // one call.
    mSizeTimer->setSingleShot(true);
    connect(mSizeTimer, &QTimer::timeout, this, ReportGuard::wrap([this] { sizeTimer_Action(); }));

    mBtnSave = new QPushButton(LocalizeModule::kSave(), this);
    mBtnSave->setGeometry(saveLeft, buttonTop, buttonWidth, buttonHeight);
    mBtnSave->setFont(PixelFont::make(QStringLiteral("System"), buttonTextSize));
    mBtnSave->setAutoDefault(false);
    mBtnSave->setDefault(false);
    connect(mBtnSave, &QPushButton::clicked, this, ReportGuard::wrap([this] { btnSave_Action(); }));

    // OK comes before Save in the tab order, although Save stands to its left.
    setTabOrder(mDefinitionColors, mBtnOk);
    setTabOrder(mBtnOk, mBtnSave);
}

void SyntaxColors::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Uses the controls unchecked, so they must exist before the first resize event arrives. At a
    // height of 400 the list is 348 high and the buttons' top is at 360.
    mDefinitionColors->setGeometry(0, 0, width(), height() - listMargin);
    mBtnOk->move(okLeft, height() - buttonBottomGap);
    mBtnSave->move(saveLeft, height() - buttonBottomGap);
}

void SyntaxColors::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button: Escape closes nothing (the close box and "OK" close).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // QDialog answers Return by clicking the default button; neither button here is one.
    QDialog::keyPressEvent(event);
}
