// The preferences window's design: its 46 controls in creation order, each with its kind, place,
// text, font and state, compared row by row with the design table written out here, every text
// whole within its control; the window's own settings; the rows that stay above the visible
// area; the two boxes that follow the right edge; Return and Escape pressing no button; the
// digits the number fields take.

#include "dialogs/PreferWin.h"

#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "editor/view/ColorPicker.h"
#include "platform/PixelFont.h"
#include "tests/app/ConfigFolderFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The control types the table tells apart; hasKind() ties each one to its Qt class.
enum class Kind { Label, PopupMenu, PushButton, Slider, Swatch, CheckBox, TextField, Timer };
// None marks controls whose font is not compared. System11 fixes the size at 11 pixels, while
// System takes the font's usual size.
enum class Font { None, System11, System, SmallSystem };

// One control as designed. Text fields show their text after opening; every other state here is
// the design state, which the fixture's record leaves as it is.
struct Row {
    // The defaults are the common case (small font, shown, unchecked, right-aligned), so a row
    // spells out only where it departs from them. The flag checked is read for check boxes only,
    // and leftAligned for labels only.
    const char* name;
    Kind kind;
    // In the window's coordinates. A negative top puts the control above the visible area: the
    // slider at -98 with height 20 ends at -79.
    QRect rect;
    const char* text = "";
    Font font = Font::SmallSystem;
    bool hidden = false;
    bool checked = false;
    // Labels: left-aligned (else right-aligned).
    bool leftAligned = false;
};

// The order carries meaning: a row's index is compared with the creation order and is also cast to
// PreferWin::Control, so a new control needs its row at the same position as its enumerator.
const Row designTable[] = {
    {"StaticText2", Kind::Label, {24, 21, 38, 20}, "Font: ", Font::System11},
    // Opening fills the font rows and selects the stored "System".
    {"textFont", Kind::PopupMenu, {65, 18, 137, 20}, "System", Font::System11},
    {"StaticText3", Kind::Label, {223, 21, 30, 20}, "Size: ", Font::System11},
    {"textSize", Kind::PopupMenu, {255, 18, 52, 20}, "0", Font::System11},
    {"btnSyntaxColors", Kind::PushButton, {428, 21, 133, 20}, "Syntax Colors...", Font::System, true},
    {"Slider1", Kind::Slider, {15, -98, 196, 20}, "", Font::None},
    {"marginLbl", Kind::Label, {221, -96, 104, 20}, "Left Margin: 6px", Font::SmallSystem, false, false, true},
    {"StaticText5", Kind::Label, {160, 68, 157, 29}, "Default Text Color:\n(no syntax, new lines only)"},
    {"textColor", Kind::Swatch, {321, 68, 20, 20}, "", Font::None},
    {"fieldbackColor", Kind::Swatch, {136, 96, 20, 20}, "", Font::None},
    {"StaticText7", Kind::Label, {35, 96, 96, 20}, "Back Color: "},
    {"lineNums", Kind::Swatch, {321, 96, 20, 20}, "", Font::None},
    {"StaticText8", Kind::Label, {196, 99, 121, 20}, "Line Numbers Color:"},
    {"StaticText9", Kind::Label, {35, 124, 96, 20}, "Caret Color: "},
    {"gutterColor", Kind::Swatch, {321, 124, 20, 20}, "", Font::None},
    {"gutterSepColor", Kind::Swatch, {321, 152, 20, 20}, "", Font::None},
    {"StaticText11", Kind::Label, {176, 154, 141, 20}, "Gutter Separation Color:"},
    {"CheckBox1", Kind::CheckBox, {35, 181, 142, 20}, "Thick Insertion Point"},
    {"StaticText10", Kind::Label, {196, 126, 121, 20}, "Gutter Back Color:"},
    {"caretColor", Kind::Swatch, {136, 124, 20, 20}, "", Font::None},
    {"dirtyLinesColor", Kind::Swatch, {136, 152, 20, 20}, "", Font::None},
    {"CheckBox2", Kind::CheckBox, {35, 152, 96, 20}, "Dirty Lines?", Font::SmallSystem, false, true},
    {"textSelectionColor", Kind::Swatch, {321, 180, 20, 20}, "", Font::None},
    {"StaticText15", Kind::Label, {176, 183, 141, 20}, "Text Selection Color: "},
    {"frameColor", Kind::Swatch, {136, 68, 20, 20}, "", Font::None},
    {"CheckBox3", Kind::CheckBox, {15, -59, 181, 20}, "Display Right Margin Line at:"},
    {"EditField4", Kind::TextField, {199, -60, 38, 22}, "0"},
    {"StaticText14", Kind::Label, {241, -59, 100, 20}, "px (0 for default)", Font::SmallSystem, false, false, true},
    {"HighlightMatchingMode", Kind::PopupMenu, {219, 228, 85, 20}, "Highlight"},
    {"bracketHighlightColor", Kind::Swatch, {308, 228, 20, 20}, "", Font::None, true},
    {"CheckBox4", Kind::CheckBox, {396, 113, 153, 20}, "Display Line Numbers", Font::SmallSystem, false, true},
    {"enableFoldings", Kind::CheckBox, {396, 63, 142, 20}, "Enable Line Foldings", Font::SmallSystem, false, true},
    {"CheckBox5", Kind::CheckBox, {35, 252, 181, 20}, "Automatically close brackets"},
    {"CheckBox6", Kind::CheckBox, {35, 227, 181, 20}, "Highlight matching brackets", Font::SmallSystem, false, true},
    {"InvisibleChk", Kind::CheckBox, {396, 87, 155, 20}, "Display Invisible Chars"},
    {"CheckBox7", Kind::CheckBox, {63, 68, 65, 20}, "Border:", Font::SmallSystem, false, true},
    {"CheckBox8", Kind::CheckBox, {396, 226, 142, 20}, "Enable autocomplete", Font::SmallSystem, false, true},
    {"CheckBox9", Kind::CheckBox, {396, 256, 161, 20}, "Apply standard case", Font::SmallSystem, false, true},
    {"CheckBox10", Kind::CheckBox, {396, 145, 142, 20}, "Autoindent new lines", Font::SmallSystem, false, true},
    {"VisualindentChk", Kind::CheckBox, {396, 169, 142, 20}, "Indent visually only"},
    {"KeepEntireTextIndentedChk", Kind::CheckBox, {396, 192, 142, 20}, "Keep fully indented"},
    {"EditField3", Kind::TextField, {35, 301, 28, 22}, "2"},
    {"StaticText13", Kind::Label, {70, 304, 88, 20}, "Spaces per Tab", Font::SmallSystem, false, false, true},
    {"CloseOkPb", Kind::PushButton, {500, 360, 80, 20}, "OK", Font::System},
    {"CloseCancelPB", Kind::PushButton, {396, 360, 80, 20}, "Cancel", Font::System},
    {"InitTimer", Kind::Timer, {}, "", Font::None},
};

// Builds the fonts with the same PixelFont the program has, where size 0 asks for the usual size,
// so the expectation follows the machine's own system fonts.
QFont expectedFont(Font font)
{
    switch (font) {
    case Font::System11: return PixelFont::make(QStringLiteral("System"), 11);
    case Font::System: return PixelFont::make(QStringLiteral("System"), 0);
    default: {
        // The small font at its usual size, but no larger than the design's 11.
        const int usual = PixelFont::make(QStringLiteral("SmallSystem"), 0).pixelSize();
        // A usual size of 10 stays 10, and one of 13 becomes 11. Font::None would also end up
        // here, but the caller skips those rows.
        return PixelFont::make(QStringLiteral("SmallSystem"), std::min(usual, 11));
    }
    }
}

// The casts also accept subclasses, so a control may be a specialised version of its Qt class.
// Push buttons and check boxes are still told apart, since neither class derives from the other.
bool hasKind(const QObject* object, Kind kind)
{
    switch (kind) {
    case Kind::Label: return qobject_cast<const QLabel*>(object);
    case Kind::PopupMenu: return qobject_cast<const QComboBox*>(object);
    case Kind::PushButton: return qobject_cast<const QPushButton*>(object);
    case Kind::Slider: return qobject_cast<const QSlider*>(object);
    case Kind::Swatch: return qobject_cast<const ColorPicker*>(object);
    case Kind::CheckBox: return qobject_cast<const QCheckBox*>(object);
    case Kind::TextField: return qobject_cast<const QLineEdit*>(object);
    case Kind::Timer: return qobject_cast<const QTimer*>(object);
    }
    // Reached only for a value outside the enumeration; every enumerator returns above.
    return false;
}

// The QAbstractButton cast serves push buttons and check boxes alike. Sliders and timers have no
// text and give the empty string, which is what their rows hold.
QString shownText(const QObject* object)
{
    if (auto* label = qobject_cast<const QLabel*>(object))
        return label->text();
    if (auto* popup = qobject_cast<const QComboBox*>(object))
        return popup->currentText();
    if (auto* button = qobject_cast<const QAbstractButton*>(object))
        return button->text();
    if (auto* field = qobject_cast<const QLineEdit*>(object))
        return field->text();
    return QString();
}

// A window over a record whose settings equal the controls' design states, so that opening it
// changes no state the table gives.
class PreferWinLayoutTest : public ConfigFolderFixture {
protected:
    void SetUp() override
    {
        ConfigFolderFixture::SetUp();
        // These three settings are changed to fit the table: an unchecked Thick Insertion Point,
        // size "0", and an offset of 0, which goes with the label "Left Margin: 6px".
        auto record = std::make_shared<PreferClass>();
        record->ThickInsertionPoint = false;
        record->TextSize = 0;
        record->leftMarginOffset = 0;
        // Must be in place before the window is made, as opening takes the control states from
        // this record.
        QuorvelModule::mPref = record;
        window = std::make_unique<PreferWin>();
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The window goes while the configuration folder and the rest of the base fixture still
        // exist.
        window.reset();
        ConfigFolderFixture::TearDown();
    }

    // The window's own controls (no inner parts of a control), in creation order.
    QObjectList controls() const
    {
        QObjectList result;
        for (QObject* child : window->children()) {
            // An object name marks a control of the design, so unnamed helper objects drop out.
            // The timer is no widget and needs its own test. Calling raise() or lower() on a
            // control would move it in this list, because Qt keeps children in stacking order.
            if (!child->objectName().isEmpty() && (child->isWidgetType() || qobject_cast<QTimer*>(child)))
                result << child;
        }
        return result;
    }

    std::unique_ptr<PreferWin> window;
};

TEST_F(PreferWinLayoutTest, TheWindowIs600By400TitledAndResizableDownTo64WithoutZoom)
{
    EXPECT_EQ(window->size(), QSize(600, 400));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Preferences..."));
    EXPECT_EQ(window->minimumSize(), QSize(64, 64));
    EXPECT_EQ(window->maximumSize(), QSize(32000, 32000));
    EXPECT_TRUE(window->isModal());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->mInited);
    // Filling the controls during opening sets off their change signals, and none of that may
    // count as an edit.
    EXPECT_FALSE(window->mChanged);
}

TEST_F(PreferWinLayoutTest, The46ControlsStandInCreationOrderAsDesigned)
{
    const QObjectList built = controls();
    // Must end the test on a mismatch: the loop reads designTable by the index of the built
    // control.
    ASSERT_EQ(built.size(), std::ssize(designTable));
    ASSERT_EQ(PreferWin::controlCount, std::ssize(designTable));
    for (int i = 0; i < built.size(); ++i) {
        const Row& row = designTable[i];
        const QObject* const object = built.at(i);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(object->objectName(), QString::fromLatin1(row.name));
        // Checks the accessor as well: the enumerator with value i has to return the i-th control
        // created.
        EXPECT_EQ(window->control(static_cast<PreferWin::Control>(i)), object);
        EXPECT_TRUE(hasKind(object, row.kind));
        // The timer has no geometry, font or visibility, and the cast to QWidget below would be
        // invalid for it.
        if (row.kind == Kind::Timer)
            continue;
        const auto* const widget = static_cast<const QWidget*>(object);
        EXPECT_EQ(widget->geometry(), row.rect);
        // isHidden() tells whether the control itself was hidden. The rows above the visible area
        // are therefore not hidden here, although nobody sees them.
        EXPECT_EQ(widget->isHidden(), row.hidden);
        EXPECT_TRUE(widget->isEnabled());
        EXPECT_EQ(shownText(object), QString::fromUtf8(row.text));
        if (row.font != Font::None) {
            // Only family and pixel size are compared; other font attributes may differ without
            // failing the test.
            EXPECT_EQ(widget->font().family(), expectedFont(row.font).family());
            EXPECT_EQ(widget->font().pixelSize(), expectedFont(row.font).pixelSize());
        }
        if (auto* const box = qobject_cast<const QCheckBox*>(object)) {
            EXPECT_EQ(box->isChecked(), row.checked);
        }
        if (auto* const label = qobject_cast<const QLabel*>(object)) {
            // Both bits are checked, so a label that has neither or both of them fails.
            EXPECT_EQ(bool(label->alignment() & Qt::AlignLeft), row.leftAligned);
            EXPECT_EQ(bool(label->alignment() & Qt::AlignRight), !row.leftAligned);
            // StaticText13 is the one label that does not paint its own background.
            EXPECT_EQ(label->autoFillBackground(), std::string_view(row.name) != "StaticText13");
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
        // Qt makes push buttons in a dialog auto-default, which would let Return press one; both
        // settings have to be off to prevent that.
        if (auto* const button = qobject_cast<const QPushButton*>(object)) {
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
        if (auto* const swatch = qobject_cast<const ColorPicker*>(object)) {
            // This also keeps the swatches out of the Tab order, which the focus test relies on.
            EXPECT_EQ(swatch->focusPolicy(), Qt::NoFocus);
        }
    }
}

TEST_F(PreferWinLayoutTest, EveryLabelAndBoxShowsItsWholeText)
{
    for (QObject* control : controls()) {
        // Null for the timer. The casts below then give null as well, so the loop moves on before
        // the pointer is used.
        auto* const widget = qobject_cast<QWidget*>(control);
        int room = widget ? widget->width() : 0;
        // A check box loses the width of its indicator and the gap behind it; only the rest is
        // left for the text. Labels and push buttons are measured against their full width.
        if (qobject_cast<QCheckBox*>(widget))
            room -= widget->style()->pixelMetric(QStyle::PM_IndicatorWidth)
                    + widget->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        else if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QPushButton*>(widget))
            continue;
        SCOPED_TRACE(widget->objectName().toStdString());
        // The width limit holds for each line, the height limit for all of them together.
        // StaticText5 has two lines in 29 pixels, so a line may be at most 14 high.
        const QStringList lines = shownText(widget).split(QLatin1Char('\n'));
        for (const QString& line : lines)
            EXPECT_LE(widget->fontMetrics().horizontalAdvance(line), room);
        EXPECT_LE(widget->fontMetrics().height() * lines.size(), widget->height());
    }
}

TEST_F(PreferWinLayoutTest, ThePopUpsListTheirRowsAndTheSliderAndTimerHaveTheirSettings)
{
    QStringList sizes;
    for (int i = 0; i < window->textSize()->count(); ++i)
        sizes << window->textSize()->itemText(i);
    EXPECT_EQ(sizes, QStringList({"0", "8", "9", "10", "11", "12", "13", "14", "16", "18", "20", "24", "30", "36", "72"}));
    // Has to stop the test, since the two rows are read by index next.
    ASSERT_EQ(window->HighlightMatchingMode()->count(), 2);
    EXPECT_EQ(window->HighlightMatchingMode()->itemText(0), QStringLiteral("Circle"));
    EXPECT_EQ(window->HighlightMatchingMode()->itemText(1), QStringLiteral("Highlight"));
    for (QComboBox* popup : {window->textFont(), window->textSize(), window->HighlightMatchingMode()})
        EXPECT_FALSE(popup->isEditable());
    // The font pop-up: the two system fonts, then every installed font.
    EXPECT_EQ(window->textFont()->itemText(0), QStringLiteral("System"));
    EXPECT_EQ(window->textFont()->itemText(1), QStringLiteral("SmallSystem"));
    // The number of installed fonts depends on the machine, so it is asked for here and not
    // written as a constant.
    EXPECT_EQ(window->textFont()->count(), 2 + QFontDatabase::families().size());

    const QSlider& slider = *window->Slider1();
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 100);
    EXPECT_EQ(slider.singleStep(), 1);
    EXPECT_EQ(slider.pageStep(), 20);
    EXPECT_TRUE(slider.hasTracking());
    EXPECT_EQ(slider.tickPosition(), QSlider::NoTicks);

    // In milliseconds; as a single-shot timer it fires once per start.
    EXPECT_EQ(window->InitTimer()->interval(), 500);
    EXPECT_TRUE(window->InitTimer()->isSingleShot());
}

TEST_F(PreferWinLayoutTest, TheMarginRowsStayAboveTheContentAndTheSyntaxButtonHiddenAtAnySize)
{
    const std::vector<QWidget*> aboveTop{window->Slider1(), window->marginLbl(), window->CheckBox3(),
                                         window->EditField4(), window->StaticText14()};
    // The design size, the smallest size allowed and a larger one. Growing the window must not
    // pull the rows into view.
    for (const QSize size : {QSize(600, 400), QSize(64, 64), QSize(1200, 900)}) {
        window->resize(size);
        QApplication::processEvents();
        for (QWidget* control : aboveTop) {
            SCOPED_TRACE(control->objectName().toStdString());
            // QRect::bottom() is top plus height minus 1. The lowest of these controls is
            // EditField4, with -60 + 22 - 1 = -39.
            EXPECT_LT(control->geometry().bottom(), 0);
            // Created visible, as tab stops, just never inside the window.
            EXPECT_FALSE(control->isHidden());
        }
        // isVisible() fits here because the window is shown, so a false result comes from the
        // button itself being hidden.
        EXPECT_FALSE(window->btnSyntaxColors()->isVisible());
    }
}

TEST_F(PreferWinLayoutTest, WideningMovesOnlyTheTwoCompletionBoxesWithTheRightEdge)
{
    std::vector<QRect> before;
    // The timer gets an empty rectangle, which keeps the indices of both lists in step.
    for (QObject* control : controls())
        before.push_back(control->isWidgetType() ? static_cast<QWidget*>(control)->geometry() : QRect());
    // The width grows by 160 and the height by 50. CheckBox8 goes from x 396 to 556, and the extra
    // height moves nothing.
    window->resize(760, 450);
    QApplication::processEvents();
    // The expected shift of 160 holds only if the window really got this width, so another width
    // ends the test here.
    ASSERT_EQ(window->width(), 760);
    const QObjectList after = controls();
    for (int i = 0; i < after.size(); ++i) {
        if (!after.at(i)->isWidgetType())
            continue;
        const QRect now = static_cast<QWidget*>(after.at(i))->geometry();
        SCOPED_TRACE(after.at(i)->objectName().toStdString());
        const bool followsRight = after.at(i) == window->CheckBox8() || after.at(i) == window->CheckBox9();
        EXPECT_EQ(now, followsRight ? before.at(i).translated(160, 0) : before.at(i));
    }
    // Back to the design width: back to the design places.
    window->resize(600, 400);
    // The boxes must land on their exact design places, so that repeated resizing adds up no
    // drift.
    QApplication::processEvents();
    EXPECT_EQ(window->CheckBox8()->geometry(), QRect(396, 226, 142, 20));
    EXPECT_EQ(window->CheckBox9()->geometry(), QRect(396, 256, 161, 20));
}

TEST_F(PreferWinLayoutTest, ReturnAndEscapePressNeitherOkNorCancel)
{
    // The spies count the clicked signal, so a press is noticed whichever control or shortcut
    // caused it.
    QSignalSpy ok(window->CloseOkPb(), &QPushButton::clicked);
    QSignalSpy cancel(window->CloseCancelPB(), &QPushButton::clicked);
    // The window itself, a text field, a check box and a pop-up treat these keys differently, so
    // each is tried. The list type is spelled out because the pointers have different types.
    for (QWidget* target : std::initializer_list<QWidget*>{window.get(), window->EditField3(), window->CheckBox5(),
                                                           window->textSize()}) {
        target->setFocus();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, key);
    }
    QApplication::processEvents();
    EXPECT_EQ(ok.count(), 0);
    EXPECT_EQ(cancel.count(), 0);
    // Escape closes a standard Qt dialog even without a Cancel button, so the click counts alone
    // would not show that the window stayed open.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PreferWinLayoutTest, TheNumberFieldsTakeOnlyTwoAndThreeDigits)
{
    struct Case {
        QLineEdit* field;
        const char* typed;
        const char* shown;
    };
    // Characters that are not digits are dropped one by one and do not spoil the rest: " 1.5"
    // leaves "15". Digits past the limit are ignored, so "12345" leaves "12" in the two-digit
    // field and "98765" leaves "987" in the three-digit one.
    const Case cases[] = {
        {window->EditField3(), "12345", "12"},
        {window->EditField3(), "a4-x", "4"},
        {window->EditField4(), "98765", "987"},
        {window->EditField4(), " 1.5", "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The fields open with "2" and "0", and these digits would use up part of the limit.
        c.field->clear();
        c.field->setFocus();
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(PreferWinLayoutTest, TheFocusMovesInCreationOrderPastTheSwatches)
{
    QStringList expected;
    for (QObject* control : controls()) {
        auto* const widget = qobject_cast<QWidget*>(control);
        // The test takes the controls' own focus policies as its source: swatches and the hidden
        // Syntax Colors button drop out, while the rows above the visible area stay in as tab
        // stops.
        if (widget && (widget->focusPolicy() & Qt::TabFocus) && !widget->isHidden())
            expected << widget->objectName();
    }
    EXPECT_FALSE(expected.contains(QStringLiteral("textColor")));
    // Guards against a comparison that passes because hardly any control was collected.
    ASSERT_GT(expected.size(), 20);
    QStringList chain;
    QWidget* widget = window->control(PreferWin::Control::textFont)->isWidgetType()
                          ? static_cast<QWidget*>(window->control(PreferWin::Control::textFont))
                          : nullptr;
    ASSERT_TRUE(widget);
    // Qt's focus chain is a ring through the whole window, so the walk starts at the first
    // expected control, textFont, and ends once as many names are collected as expected.
    while (widget && chain.size() < expected.size()) {
        // The ring also holds widgets that are not tab stops of the design, such as swatches and
        // inner parts; these are passed over and a name is taken once. Only the order is left for
        // the final comparison.
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(chain, expected);
}

} // namespace
