// Building the document window: the window's own settings, every control with its design
// rectangle, settings and handlers, and the locks that place the controls when the content area
// changes size. Also the handlers of the scroll bars and the splitter.
#include "docwindow/EditorWin.h"

#include "app/LocalizeModule.h"
#include "app/MenuBar1.h"
#include "docwindow/NaviBtn.h"
#include "docwindow/TestToolbar.h"
#include "docwindow/WindowPictures.h"
#include "docwindow/indBtn.h"
#include "editor/view/CodeEditor.h"
#include "editor/view/EditorControls.h"
#include "platform/PixelFont.h"
#include "platform/ReportGuard.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

namespace {
// The design rectangles, in the content area of 616 x 716.
constexpr QRect testFieldRect(0, 40, 600, 524);
// The negative tops keep this field and the two controls after it above the content area: here
// -122 + 22 = -100, so even the bottom edge lies 100 pixels above the top.
constexpr QRect editField2Rect(139, -122, 80, 22);
constexpr QRect staticText4Rect(64, -121, 69, 20);
constexpr QRect pushButton1Rect(231, -121, 114, 20);
// The rows meet without a gap: the second separator line fills y 23, this bar runs from 24 to 24 +
// 16 = 40, and the editor starts at 40.
constexpr QRect fieldInfoRect(0, 24, 616, 16);
constexpr QRect mlbRect(0, 592, 616, 110);
// Only the top and the height are read, for the first pane sizes and the handle's thickness. The
// editor ends at 40 + 524 = 564, which leaves 16 pixels above 580 for the horizontal scroll bar;
// the list starts at 580 + 12 = 592.
constexpr QRect splitterRect(0, 580, 616, 12);
constexpr QRect findEraseBtnRect(594, 3, 18, 18);
constexpr QRect findBtnRect(450, 4, 16, 16);
constexpr QRect findTFRect(471, 3, 120, 18);
constexpr QRect naviBtn0Rect(280, 4, 16, 16);
constexpr QRect naviBtn1Rect(300, 4, 16, 16);
constexpr QRect commBtnRect(47, 4, 16, 16);
constexpr QRect indBtn1Rect(22, 4, 16, 16);
// Covers x 7 to 22, so its last column is also the first column of indBtn1Rect. Where the two
// overlap, the button created later lies on top and gets the click.
constexpr QRect indBtn0Rect(7, 4, 16, 16);
// The separator lines run from x -50 to x 800 whatever the width.
constexpr QRect line1Rect(-50, 0, 850, 1);
constexpr QRect line2Rect(-50, 23, 850, 1);
// The splitter with the panes it manages: from the editor's top to the list's bottom.
constexpr QRect splitterAreaRect(0, testFieldRect.top(), 616, mlbRect.bottom() + 1 - testFieldRect.top());

constexpr int resultListTextSize = 11;
constexpr int findFieldTextSize = 11;
constexpr int codeColumnWidth = 100;
// Counted in the scroll bar's own units; for the vertical bar a unit is a line, so a page is 20
// lines.
constexpr int scrollPageStep = 20;
} // namespace

// Index 0 is the back button and 1 the forward button. Any other index gives null instead of
// reading past the array, so a caller with an unchecked index must test the result.
PictureButton* EditorWin::NaviBtn(int index) const
{
    return index == 0 || index == 1 ? mControls.NaviBtn[static_cast<std::size_t>(index)] : nullptr;
}

PictureButton* EditorWin::indBtn(int index) const
{
    // Index 0 is the left picture and 1 the right one; the range test comes before the cast, so a
    // negative index never turns into a huge array position.
    return index == 0 || index == 1 ? mControls.indBtn[static_cast<std::size_t>(index)] : nullptr;
}

// Gives a control's rectangle in content coordinates however deeply it is nested. The editor sits
// at (0, 0) in its pane, and the pane at y 40 in the content area, so its top comes out as 40. The
// control must be a descendant of the content area, as mapTo requires; null gives an empty
// rectangle.
QRect EditorWin::contentRect(const QWidget* control) const
{
    if (!control)
        return {};
    return QRect(control->mapTo(content(), QPoint(0, 0)), control->size());
}

// Must run before _CreateControls0, which parents its controls to the content area made here.
void EditorWin::Layout()
{
    setMenuBar(MenuBar1::instance().CreateMenuBar(this));
    auto* area = new QWidget(this);
    // The limits are set on the central widget, not on the window, so they bound the content area
    // alone; the menu bar and the toolbar take their room in addition.
    area->setMinimumSize(minimumWidth, minimumHeight);
    area->setMaximumSize(maximumSide, maximumSide);
    setCentralWidget(area);
    // Lets filterEvent see the area's Resize events. Until controls are placed mPlacements is
    // empty, and applyLocks then has nothing to move.
    area->installEventFilter(this);
    setTitle(QString::fromLatin1(designTitle));
    // The toolbar stays: no menu to hide it.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

// Controls placed directly on the content area get a design rectangle and lock flags in
// mPlacements, which applyLocks reads on each resize. The editor, its bars and the list get no
// entry: the splitter sizes the two panes, and layoutEditorPane arranges the upper one.
void EditorWin::_CreateControls0()
{
    QWidget* const area = content();
    // The flags name the edges whose distance to the content area's edge is kept. Left and right
    // together stretch the control, right without left moves it, and without right it stays; top
    // and bottom work the same way. A control placed here must live as long as mPlacements holds
    // its pointer.
    auto place = [this](QWidget* control, QRect design, bool left, bool top, bool right, bool bottom) {
        control->setGeometry(design);
        mPlacements.push_back({control, design, left, top, right, bottom});
    };

    // The splitter's upper pane holds the editor and both its bars; the lower pane is the list.
    mControls.WindowSplitter1 = new QSplitter(Qt::Vertical, area);
    mControls.WindowSplitter1->setObjectName(QStringLiteral("WindowSplitter1"));
    // A drag stops at a pane's minimum height instead of snapping the pane shut, so neither the
    // editor nor the list can be dragged out of sight.
    mControls.WindowSplitter1->setChildrenCollapsible(false);
    mControls.WindowSplitter1->setHandleWidth(splitterRect.height());
    // The panes change size during the drag, not just at its end, so layoutEditorPane follows each
    // step.
    mControls.WindowSplitter1->setOpaqueResize(true);
    // Made without a parent, as the list is below; addWidget hands both to the splitter, which
    // then owns them.
    mControls.editorPane = new QWidget();
    // The pane has no Qt layout, so its Resize events are what makes layoutEditorPane place the
    // editor and the bars.
    mControls.editorPane->installEventFilter(this);
    // The editor itself never gets smaller than the minimum; its horizontal bar comes on top.
    mControls.editorPane->setMinimumHeight(splitterMinimum + scrollBarSize);

    // Both bars are children of the pane, not of the editor, so their geometry shares one
    // coordinate system with the editor's.
    mControls.verticalSB = new QScrollBar(Qt::Vertical, mControls.editorPane);
    mControls.horizontalSB = new QScrollBar(Qt::Horizontal, mControls.editorPane);
    for (QScrollBar* bar : {mControls.verticalSB, mControls.horizontalSB}) {
        // With a range of 0 to 0 the bars cannot move. That matters here because their handlers
        // use TestField without a test, and it does not exist until createEditorArea has run.
        bar->setRange(0, 0);
        bar->setValue(0);
        bar->setSingleStep(1);
        bar->setPageStep(scrollPageStep);
        // valueChanged arrives while the slider is being dragged, so the text scrolls along with
        // it.
        bar->setTracking(true);
    }
    mControls.verticalSB->setObjectName(QStringLiteral("verticalSB"));
    mControls.horizontalSB->setObjectName(QStringLiteral("horizontalSB"));
    connect(mControls.verticalSB, &QScrollBar::valueChanged, this, ReportGuard::wrap([this] { verticalSB_ValueChanged(); }));
    connect(mControls.horizontalSB, &QScrollBar::valueChanged, this, ReportGuard::wrap([this] { horizontalSB_ValueChanged(); }));

    // Needs editorPane, which becomes the editor's parent.
    createEditorArea();
    createHiddenControls();

    mControls.fieldInfo = new EditorControls(area);
    mControls.fieldInfo->setObjectName(QStringLiteral("fieldInfo"));
    mControls.fieldInfo->setTextSelectionInfo(QString());
    mControls.fieldInfo->events.GetSymbols = [this](EditorControls&) { return fieldInfo_GetSymbols(); };
    mControls.fieldInfo->events.SymbolSelected = [this](EditorControls&, const std::shared_ptr<DocumentSymbol>& s) {
        fieldInfo_SymbolSelected(s);
    };
    // Stretches in width only: in a content area 800 wide, 184 more than the design, the bar
    // becomes 616 + 184 = 800 wide and stays 16 high.
    place(mControls.fieldInfo, fieldInfoRect, true, true, true, false);

    // Belongs to the window's toolbar area, outside the content area, so it has no design
    // rectangle and no locks.
    mControls.testTool = new TestToolbar(this);
    mControls.testTool->setObjectName(QStringLiteral("testTool"));
    addToolBar(Qt::TopToolBarArea, mControls.testTool);
    connect(mControls.testTool, &QToolBar::actionTriggered, this, ReportGuard::wrap([this](QAction* item) { testTool_Action(item); }));

    mControls.mlb = new QTreeWidget();
    mControls.mlb->setObjectName(QStringLiteral("mlb"));
    mControls.mlb->setColumnCount(2);
    mControls.mlb->setHeaderLabels({QStringLiteral("Line : Pos"), QStringLiteral("Code")});
    mControls.mlb->setColumnWidth(0, codeColumnWidth);
    mControls.mlb->header()->setSectionsMovable(false);
    mControls.mlb->header()->setSectionsClickable(false);
    // The code column takes the width the first column leaves, which goes with the horizontal
    // scroll bar being switched off below.
    mControls.mlb->header()->setStretchLastSection(true);
    // The results are shown as a flat list, without expand arrows or room for them.
    mControls.mlb->setRootIsDecorated(false);
    mControls.mlb->setItemsExpandable(false);
    // Lets the view measure one row and use that height for the others, which keeps long result
    // lists quick. It holds only while all rows are equally high.
    mControls.mlb->setUniformRowHeights(true);
    mControls.mlb->setSelectionMode(QAbstractItemView::SingleSelection);
    mControls.mlb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mControls.mlb->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mControls.mlb->setFont(PixelFont::make(QStringLiteral("System"), resultListTextSize));
    mControls.mlb->setMinimumHeight(splitterMinimum);
    // Follows the selection, not the click, so moving through the list with the arrow keys reaches
    // mlb_Change too, and so does clearing the selection.
    connect(mControls.mlb, &QTreeWidget::itemSelectionChanged, this, ReportGuard::wrap([this] { mlb_Change(); }));

    // The order of the two calls gives the panes their indexes, 0 for the editor and 1 for the
    // list, which setStretchFactor and setSizes rely on.
    mControls.WindowSplitter1->addWidget(mControls.editorPane);
    mControls.WindowSplitter1->addWidget(mControls.mlb);
    // The list keeps its height when the window changes size: the editor takes the change.
    mControls.WindowSplitter1->setStretchFactor(0, 1);
    mControls.WindowSplitter1->setStretchFactor(1, 0);
    place(mControls.WindowSplitter1, splitterAreaRect, true, true, true, true);
    // The first sizes are 580 - 40 = 540 for the editor pane and 110 for the list. With the
    // handle's 12 they add up to 662, exactly the height of splitterAreaRect, so the splitter has
    // nothing to share out.
    mControls.WindowSplitter1->setSizes({splitterRect.top() - testFieldRect.top(), mlbRect.height()});
    connect(mControls.WindowSplitter1, &QSplitter::splitterMoved, this,
            ReportGuard::wrap([this](int position, int index) { WindowSplitter1_SplitterMoved(position, index); }));

    mControls.FindEraseBtn = new PictureButton(area);
    mControls.FindEraseBtn->setObjectName(QStringLiteral("FindEraseBtn"));
    mControls.FindEraseBtn->setBackdrop(hud_close_normal());
    mControls.FindEraseBtn->setToolTip(QStringLiteral("Clear finding string"));
    mControls.FindEraseBtn->MouseDown = [this](PictureButton&, int x, int y) { return FindEraseBtn_MouseDown(x, y); };
    // Locked to the right without the left, so it keeps its size and its 616 - 612 = 4 pixels to
    // the right edge. The find picture and the find field move by the same amount and the three
    // stay together.
    place(mControls.FindEraseBtn, findEraseBtnRect, false, true, true, false);

    // The find picture takes no clicks of its own.
    mControls.FindBtn = new PictureButton(area);
    mControls.FindBtn->setObjectName(QStringLiteral("FindBtn"));
    mControls.FindBtn->setBackdrop(tool_find16());
    mControls.FindBtn->setToolTip(QStringLiteral("Find"));
    place(mControls.FindBtn, findBtnRect, false, true, true, false);

    mControls.FindTF = new QLineEdit(area);
    mControls.FindTF->setObjectName(QStringLiteral("FindTF"));
    mControls.FindTF->setFont(PixelFont::make(QStringLiteral("System"), findFieldTextSize));
    // textChanged also fires when code sets the text, unlike textEdited, so clearing the field
    // from a handler runs FindTF_TextChange as typing does.
    connect(mControls.FindTF, &QLineEdit::textChanged, this, ReportGuard::wrap([this] { FindTF_TextChange(); }));
    place(mControls.FindTF, findTFRect, false, true, true, false);

    createButtonRow();
    createTimers();

    auto line = [area](const char* name, bool visible) {
        auto* l = new QFrame(area);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(QFrame::NoFrame);
        // A child widget does not paint its own background by default; without this the palette
        // colour set below would not show and the line would be invisible.
        l->setAutoFillBackground(true);
        QPalette palette = l->palette();
        palette.setColor(QPalette::Window, toQColor(separatorLineColor));
        l->setPalette(palette);
        l->setVisible(visible);
        return l;
    };
    mControls.Line1 = line("Line1", true);
    // With no lock set, applyLocks puts the line back on its design rectangle at each resize; what
    // sticks out of the content area is clipped.
    place(mControls.Line1, line1Rect, false, false, false, false);
    mControls.Line2 = line("Line2", false);
    place(mControls.Line2, line2Rect, false, false, false, false);
    mControls.Line1->raise();
}

// The settings come first and the event handlers last, so the changes made here, such as placing
// the caret, do not reach the window's handlers.
void EditorWin::createEditorArea()
{
    auto* field = new CodeEditor(mControls.editorPane);
    // Stored before the settings, because bindEditorEvents takes the editor from mControls and not
    // from a parameter.
    mControls.TestField = field;
    field->setObjectName(QStringLiteral("TestField"));
    field->AutoCloseBrackets = false;
    field->AutocompleteAppliesStandardCase = true;
    field->AutoIndentNewLines = true;
    field->setBackColor(0xFFFFFF);
    field->setBorder(true);
    field->setBorderColor(0x888888);
    field->BracketHighlightColor = 0xEC56C0;
    field->setCaretColor(0x000000);
    field->setCaretPos(0);
    field->ClearHighlightedRangesOnTextChange = false;
    field->setDirtyLinesColor(0xFF9999);
    field->disableReset = false;
    field->setDisplayDirtyLines(true);
    field->setDisplayInvisibleCharacters(false);
    field->setDisplayLineNumbers(true);
    field->setDisplayRightMarginMarker(false);
    field->EnableAutocomplete = true;
    field->setEnableLineFoldings(true);
    field->enableLineFoldingSetting = false;
    field->setGutterBackgroundColor(0xEEEEEE);
    field->setGutterSeparationLineColor(0x888888);
    field->HighlightBlocksOnMouseOverGutter = true;
    field->HighlightMatchingBrackets = true;
    field->HighlightMatchingBracketsMode = 1;
    field->setIgnoreRepaint(false);
    field->IndentPixels = 16;
    field->setIndentVisually(false);
    field->setKeepEntireTextIndented(false);
    field->setLeftMarginOffset(6);
    field->setLineNumbersColor(0x888888);
    field->setLineNumbersTextFont(QStringLiteral("System"));
    field->setLineNumbersTextSize(11);
    field->setReadOnly(false);
    field->setRightMarginAtPixel(0);
    field->RightScrollMargin = 150;
    field->setScrollPosition(0);
    field->setScrollPositionX(0);
    // The preferences give the real width when the window opens; the design's 0 means none yet.
    field->setTabWidth(0);
    field->setTextColor(0x000000);
    field->setTextFont(QStringLiteral("System"));
    field->setTextSelectionColor(0x000000);
    field->setTextSize(12);
    field->setThickInsertionPoint(true);
    // The five Edit items are the control's own: the menu bar's dispatch sends them to the
    // focused control (EditMenuItemAction), so there is nothing to bind here.
    bindEditorEvents();
}

void EditorWin::createHiddenControls()
{
    // A go-to-line field and a line-icon test button, out of sight above the content area.
    QWidget* const area = content();
    // Unlike the helper in _CreateControls0, this one also hides the control and fixes the locks
    // to top and right. In a content area 700 wide the field's x goes from 139 to 139 + 84 = 223,
    // while its y stays at -122.
    auto place = [this](QWidget* control, QRect design) {
        control->setGeometry(design);
        control->setVisible(false);
        mPlacements.push_back({control, design, false, true, true, false});
    };
    const QFont small = PixelFont::make(QStringLiteral("SmallSystem"), 0);
    mControls.EditField2 = new QLineEdit(area);
    mControls.EditField2->setObjectName(QStringLiteral("EditField2"));
    mControls.EditField2->setFont(small);
    // Admits digits only and at most four of them, so 9999 is the highest line number that can be
    // typed.
    mControls.EditField2->setInputMask(QStringLiteral("9999"));
    // Key events of this field pass through filterEvent to keyFilter before the field itself gets
    // them.
    mControls.EditField2->installEventFilter(this);
    place(mControls.EditField2, editField2Rect);

    mControls.StaticText4 = new QLabel(QStringLiteral("Go to line:"), area);
    mControls.StaticText4->setObjectName(QStringLiteral("StaticText4"));
    mControls.StaticText4->setFont(small);
    mControls.StaticText4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(mControls.StaticText4, staticText4Rect);

    mControls.PushButton1 = new QPushButton(QStringLiteral("Add LineIcon(0)"), area);
    mControls.PushButton1->setObjectName(QStringLiteral("PushButton1"));
    mControls.PushButton1->setFont(small);
    connect(mControls.PushButton1, &QPushButton::clicked, this, ReportGuard::wrap([this] { PushButton1_Action(); }));
    place(mControls.PushButton1, pushButton1Rect);
}

void EditorWin::createButtonRow()
{
    QWidget* const area = content();
    // Controls of this row keep their design place: no right or bottom lock is set, so a resize
    // neither moves nor stretches them.
    auto place = [this](QWidget* control, QRect design, bool left) {
        control->setGeometry(design);
        mPlacements.push_back({control, design, left, true, false, false});
    };
    for (int index : {0, 1}) {
        // The leading :: is needed: inside EditorWin the plain name finds the member function
        // NaviBtn, not the class.
        auto* button = new ::NaviBtn(area, index);
        button->setObjectName(QStringLiteral("NaviBtn"));
        button->setToolTip(index == 0 ? LocalizeModule::kGoBack() : LocalizeModule::kGoForward());
        // Both start with the disabled pictures, since there is no history yet. DoNaviEnable swaps
        // them once a jump is recorded; a click before that ends in DoNaviJump's test for an empty
        // history.
        button->setBackdrop(index == 0 ? GoBacksmallbgdis() : GoForwardsmallsgdis());
        // One handler serves both buttons, and the button's own index tells it the direction.
        button->MouseDown = [this](PictureButton& b, int x, int y) { return NaviBtn_MouseDown(b.Index(), x, y); };
        mControls.NaviBtn[static_cast<std::size_t>(index)] = button;
        // The back and forward buttons are centred by MoveNaviPos, not by a lock.
        place(button, index == 0 ? naviBtn0Rect : naviBtn1Rect, false);
    }

    mControls.CommBtn = new PictureButton(area);
    mControls.CommBtn->setObjectName(QStringLiteral("CommBtn"));
    mControls.CommBtn->setToolTip(LocalizeModule::kUncomment());
    mControls.CommBtn->setBackdrop(Uncommentsmall());
    mControls.CommBtn->MouseDown = [this](PictureButton&, int x, int y) { return CommBtn_MouseDown(x, y); };
    place(mControls.CommBtn, commBtnRect, true);

    // Index 1 is made before index 0.
    for (int index : {1, 0}) {
        // Qualified for the same reason as the history buttons: the member function indBtn hides
        // the class. The creation order decides the stacking, so button 0, made last, lies over
        // button 1 in the one column they share.
        auto* button = new ::indBtn(area, index);
        button->setObjectName(QStringLiteral("indBtn"));
        button->setToolTip(LocalizeModule::kIndent());
        button->setBackdrop(index == 1 ? indright() : indleft());
        button->MouseDown = [this](PictureButton& b, int x, int y) { return indBtn_MouseDown(b.Index(), x, y); };
        mControls.indBtn[static_cast<std::size_t>(index)] = button;
        place(button, index == 1 ? indBtn1Rect : indBtn0Rect, true);
    }
}

// The timers are only set up here; none is started. As each is single-shot, work done in steps has
// to start its timer again after every step, and starting a running timer begins its delay anew.
void EditorWin::createTimers()
{
    auto timer = [this](const char* name, int period, void (EditorWin::*action)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setSingleShot(true);
        t->setInterval(period);
        // The member pointer is captured by value because the connection outlives this call.
        connect(t, &QTimer::timeout, this, ReportGuard::wrap([this, action] { (this->*action)(); }));
        return t;
    };
    mControls.Timer1 = timer("Timer1", timer1PeriodMs, &EditorWin::Timer1_Action);
    mControls.FindTimer = timer("FindTimer", findDelayMs, &EditorWin::FindTimer_Action);
    mControls.FindingTimer = timer("FindingTimer", findingStepMs, &EditorWin::FindingTimer_Action);
    mControls.SelLineChange = timer("SelLineChange", caretLineDelayMs, &EditorWin::SelLineChange_Action);
    mControls.FieldDoubleClick = timer("FieldDoubleClick", doubleClickDelayMs, &EditorWin::FieldDoubleClick_Action);
}

// Each handler drops the editor argument, as the window has just one editor, and captures the
// window, which therefore must outlive the editor's events. Handlers with a result pass it
// straight back to the control.
void EditorWin::bindEditorEvents()
{
    CodeEditorEvents& e = mControls.TestField->events;
    e.Open = [this](CodeEditor&) { TestField_Open(); };
    e.AutocompleteOptionsForPrefix = [this](CodeEditor&, const std::u32string& prefix) {
        return TestField_AutocompleteOptionsForPrefix(prefix);
    };
    e.ShouldTriggerAutocomplete = [this](CodeEditor&, const std::u32string& key, bool has) {
        return TestField_ShouldTriggerAutocomplete(key, has);
    };
    e.SelChanged = [this](CodeEditor&, int line, int column, int length) { TestField_SelChanged(line, column, length); };
    e.HighlightingComplete = [this](CodeEditor&) { TestField_HighlightingComplete(); };
    e.TextChanged = [this](CodeEditor&) { TestField_TextChanged(); };
    // Two answers go back: the returned bool, and the colour written through the reference.
    e.UseBackgroundColorForLine = [this](CodeEditor&, int lineIndex, Color& colour) {
        return TestField_UseBackgroundColorForLine(lineIndex, colour);
    };
    e.PaintBelowLine = [this](CodeEditor&, int lineIndex, QPainter& g, int x, int y, int w, int h) {
        TestField_PaintBelowLine(lineIndex, g, x, y, w, h);
    };
    e.GutterClicked = [this](CodeEditor&, int lineIndex, int x, int y) { TestField_GutterClicked(lineIndex, x, y); };
    e.PlaceholderSelected = [this](CodeEditor&, const std::u32string&, int, const std::shared_ptr<TextLine>&,
                                   const std::shared_ptr<TextPlaceholder>&, bool) { TestField_PlaceholderSelected(); };
    e.KeyDown = [this](CodeEditor&, const std::u32string& key) { return TestField_KeyDown(key); };
    e.DoubleClick = [this](CodeEditor&, int x, int y) { TestField_DoubleClick(x, y); };
    // Files dropped on the editor are the window's (Event_DropObject), never text to insert.
    mControls.TestField->installEventFilter(this);
}

// Works each rectangle out from the design, never from the current geometry, so repeated resizing
// adds up no error and returning to an earlier size restores the earlier layout. With 100 more
// pixels each way, the splitter grows from 616 x 662 to 716 x 762 and the find field moves from x
// 471 to 571.
void EditorWin::applyLocks(const QSize& contentSize)
{
    // Negative when the content area is smaller than the design; the same sums then shrink or pull
    // back the controls.
    const int dw = contentSize.width() - designWidth;
    const int dh = contentSize.height() - designHeight;
    for (const Placement& p : mPlacements) {
        QRect r = p.design;
        if (p.lockRight) {
            if (p.lockLeft)
                r.setWidth(r.width() + dw);
            else
                r.moveLeft(r.left() + dw);
        }
        if (p.lockBottom) {
            if (p.lockTop)
                r.setHeight(r.height() + dh);
            else
                r.moveTop(r.top() + dh);
        }
        // The history buttons keep the place MoveNaviPos gave them.
        if (p.control == mControls.NaviBtn[0] || p.control == mControls.NaviBtn[1])
            r.moveLeft(p.control->x());
        // Resizing the splitter this way resizes its panes in turn, which brings filterEvent to
        // layoutEditorPane.
        p.control->setGeometry(r);
    }
}

// Puts the vertical bar at the right of the editor and the horizontal one below it, leaving the
// corner between them free. With bars 16 thick, a pane of 616 x 540 gives an editor of 600 x 524,
// as in the design.
void EditorWin::layoutEditorPane()
{
    QWidget* const pane = mControls.editorPane;
    const int width = pane->width();
    // The lower limit of 0 keeps the height from going negative while the pane is smaller than a
    // bar.
    const int editorHeight = std::max(0, pane->height() - scrollBarSize);
    mControls.TestField->setGeometry(0, 0, std::max(0, width - scrollBarSize), editorHeight);
    mControls.verticalSB->setGeometry(width - scrollBarSize, 0, scrollBarSize, editorHeight);
    mControls.horizontalSB->setGeometry(0, editorHeight, std::max(0, width - scrollBarSize), scrollBarSize);
}

bool EditorWin::eventFilter(QObject* watched, QEvent* event)
{
    // False means the event goes on to its receiver.
    return ReportGuard::run([&] { return filterEvent(watched, event); }, false);
}

bool EditorWin::filterEvent(QObject* watched, QEvent* event)
{
    // Resize is only watched, never consumed: the result is false, so the widget still handles the
    // event itself.
    if (event->type() == QEvent::Resize) {
        if (watched == content()) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            // The locks come before Event_Resized, so that handler finds the controls at their new
            // places.
            applyLocks(resize->size());
            // A widget's first resize event carries an invalid old size. The controls are still
            // placed then, but it is not announced as a change of size.
            if (resize->oldSize().isValid() && resize->oldSize() != resize->size())
                Event_Resized();
        } else if (watched == mControls.editorPane) {
            // Reached both when the window changes size and when the divider is dragged.
            layoutEditorPane();
        }
        return false;
    }
    // keyFilter sees only what dropFilter has declined; true from either stops the event before
    // the watched object gets it.
    return dropFilter(watched, event) || keyFilter(watched, event);
}

// --- the layout's handlers

void EditorWin::verticalSB_ValueChanged()
{
    // The bar's value is used unchanged as the editor's scroll position, so the bar's range has to
    // be kept in the same unit.
    mControls.TestField->setScrollPosition(mControls.verticalSB->value());
}

void EditorWin::horizontalSB_ValueChanged()
{
    mControls.TestField->setScrollPositionX(mControls.horizontalSB->value());
}

void EditorWin::WindowSplitter1_Open()
{
    // The splitter was given its panes when it was made: the editor with its vertical bar above
    // the divider, the list below.
}

// Takes the place from the editor's geometry and ignores the reported position. Only the bar's top
// changes; its x and width stay as layoutEditorPane set them.
void EditorWin::WindowSplitter1_SplitterMoved(int, int)
{
    const QRect editor = mControls.TestField->geometry();
    QRect bar = mControls.horizontalSB->geometry();
    // Top plus height is the first row below the editor. QRect::bottom() is one less, and would
    // lay the bar over the editor's last row.
    bar.moveTop(editor.top() + editor.height());
    mControls.horizontalSB->setGeometry(bar);
}
