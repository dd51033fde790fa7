// The preferences window's design: the window's own settings and its 46 controls, each built from
// one row of a table in creation order, and the two boxes that follow the right edge.
#include "dialogs/PreferWin.h"

#include "app/LocalizeModule.h"
#include "editor/view/ColorPicker.h"
#include "platform/PixelFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <span>

namespace {
using Control = PreferWin::Control;

// Decides which factory createControl calls, and so which Qt class the control gets. A new value
// needs its own case in that switch: without one the widget pointer stays null and is used
// straight after the switch.
enum class Kind { Label, PopupMenu, PushButton, Slider, ColorSwatch, CheckBox, TextField, Timer };

// The first four controls are "System" 11, the push buttons "System" at its usual size, every
// other control with text "SmallSystem" at its usual size.
enum class FontKind { None, System11, System, SmallSystem };

// Unscoped with an unsigned base, so rows can combine flags with | and no cast. CheckBox8, for
// example, carries Checked | RightLocked, which is 2 + 16 = 18.
enum Flag : unsigned {
    // The control is built and placed like the others but starts explicitly hidden, so showing the
    // window doesn't reveal it. It needs a setVisible call of its own.
    Hidden = 1u << 0,
    // Read only by makeCheckBox; on any other kind of control it has no effect.
    Checked = 1u << 1,
    // Labels end just before the control they name unless they follow it.
    LeftAligned = 1u << 2,
    // Labels draw the window's background unless they are transparent.
    Transparent = 1u << 3,
    // Follows the right edge instead of the left.
    RightLocked = 1u << 4,
};

// The steps are uneven, so a row's index is not its size: index 4 is "11", index 8 is "16". Both
// lists need static lifetime because the table keeps only spans over them.
const char* const sizeRows[] = {"0", "8", "9", "10", "11", "12", "13", "14", "16", "18", "20", "24", "30", "36", "72"};
const char* const bracketModeRows[] = {"Circle", "Highlight"};

// An aggregate, so the order of its fields matters: positional rows fill them from the top, and
// designated rows must name them in this same order. A field inserted in the middle shifts the
// values of the positional rows.
struct ControlDesign {
    // Repeats the row's position in the table. designOf goes by the position, placeRightLocked by
    // this field, so the two must agree.
    Control id;
    const char* name;
    Kind kind;
    // Left, top, width and height in the window's own coordinates. The size is fixed here and
    // doesn't adapt to the text, so a longer caption needs a wider rectangle.
    QRect rect;
    const char* text = "";
    FontKind font = FontKind::SmallSystem;
    unsigned flags = 0;
    // A caption from the localized texts instead of text.
    QString (*localized)(const QString& language) = nullptr;
    std::span<const char* const> rows = {};
    // The index into rows chosen at the start; -1 leaves the menu with nothing selected, as for
    // textFont, whose list starts empty.
    int selectedRow = -1;
    // The digits a text field takes at most.
    int digits = 0;
};

// The position of a row must equal the numeric value of its Control, because designOf indexes the
// table directly. The order is also the creation order, which gives Qt its default Tab order and
// puts later controls above earlier ones where they overlap. Rows with a negative top lie wholly
// above the window's visible area: Slider1 runs from -98 to -78, so it exists and can be read and
// set without being seen.
const ControlDesign designs[] = {
    {Control::StaticText2, "StaticText2", Kind::Label, {24, 21, 38, 20}, "Font: ", FontKind::System11},
    {Control::textFont, "textFont", Kind::PopupMenu, {65, 18, 137, 20}, "", FontKind::System11},
    {Control::StaticText3, "StaticText3", Kind::Label, {223, 21, 30, 20}, "Size: ", FontKind::System11},
    {.id = Control::textSize, .name = "textSize", .kind = Kind::PopupMenu, .rect = {255, 18, 52, 20},
     .font = FontKind::System11, .rows = sizeRows, .selectedRow = 0},
    {.id = Control::btnSyntaxColors, .name = "btnSyntaxColors", .kind = Kind::PushButton, .rect = {428, 21, 133, 20},
     .font = FontKind::System, .flags = Hidden, .localized = &LocalizeModule::kSyntaxColorsD},
    {Control::Slider1, "Slider1", Kind::Slider, {15, -98, 196, 20}, "", FontKind::None},
    {Control::marginLbl, "marginLbl", Kind::Label, {221, -96, 104, 20}, "Left Margin: 6px", FontKind::SmallSystem,
     LeftAligned},
    {Control::StaticText5, "StaticText5", Kind::Label, {160, 68, 157, 29},
     "Default Text Color:\n(no syntax, new lines only)"},
    {Control::textColor, "textColor", Kind::ColorSwatch, {321, 68, 20, 20}, "", FontKind::None},
    {Control::fieldbackColor, "fieldbackColor", Kind::ColorSwatch, {136, 96, 20, 20}, "", FontKind::None},
    {Control::StaticText7, "StaticText7", Kind::Label, {35, 96, 96, 20}, "Back Color: "},
    {Control::lineNums, "lineNums", Kind::ColorSwatch, {321, 96, 20, 20}, "", FontKind::None},
    {Control::StaticText8, "StaticText8", Kind::Label, {196, 99, 121, 20}, "Line Numbers Color:"},
    {Control::StaticText9, "StaticText9", Kind::Label, {35, 124, 96, 20}, "Caret Color: "},
    {Control::gutterColor, "gutterColor", Kind::ColorSwatch, {321, 124, 20, 20}, "", FontKind::None},
    {Control::gutterSepColor, "gutterSepColor", Kind::ColorSwatch, {321, 152, 20, 20}, "", FontKind::None},
    {Control::StaticText11, "StaticText11", Kind::Label, {176, 154, 141, 20}, "Gutter Separation Color:"},
    {Control::CheckBox1, "CheckBox1", Kind::CheckBox, {35, 181, 142, 20}, "Thick Insertion Point"},
    {Control::StaticText10, "StaticText10", Kind::Label, {196, 126, 121, 20}, "Gutter Back Color:"},
    {Control::caretColor, "caretColor", Kind::ColorSwatch, {136, 124, 20, 20}, "", FontKind::None},
    {Control::dirtyLinesColor, "dirtyLinesColor", Kind::ColorSwatch, {136, 152, 20, 20}, "", FontKind::None},
    {Control::CheckBox2, "CheckBox2", Kind::CheckBox, {35, 152, 96, 20}, "Dirty Lines?", FontKind::SmallSystem, Checked},
    {Control::textSelectionColor, "textSelectionColor", Kind::ColorSwatch, {321, 180, 20, 20}, "", FontKind::None},
    {Control::StaticText15, "StaticText15", Kind::Label, {176, 183, 141, 20}, "Text Selection Color: "},
    {Control::frameColor, "frameColor", Kind::ColorSwatch, {136, 68, 20, 20}, "", FontKind::None},
    {Control::CheckBox3, "CheckBox3", Kind::CheckBox, {15, -59, 181, 20}, "Display Right Margin Line at:"},
    {.id = Control::EditField4, .name = "EditField4", .kind = Kind::TextField, .rect = {199, -60, 38, 22},
     .digits = PreferWin::rightMarginDigits},
    {Control::StaticText14, "StaticText14", Kind::Label, {241, -59, 100, 20}, "px (0 for default)",
     FontKind::SmallSystem, LeftAligned},
    {.id = Control::HighlightMatchingMode, .name = "HighlightMatchingMode", .kind = Kind::PopupMenu,
     .rect = {219, 228, 85, 20}, .rows = bracketModeRows, .selectedRow = 1},
    {Control::bracketHighlightColor, "bracketHighlightColor", Kind::ColorSwatch, {308, 228, 20, 20}, "",
     FontKind::None, Hidden},
    {Control::CheckBox4, "CheckBox4", Kind::CheckBox, {396, 113, 153, 20}, "Display Line Numbers",
     FontKind::SmallSystem, Checked},
    {Control::enableFoldings, "enableFoldings", Kind::CheckBox, {396, 63, 142, 20}, "Enable Line Foldings",
     FontKind::SmallSystem, Checked},
    {Control::CheckBox5, "CheckBox5", Kind::CheckBox, {35, 252, 181, 20}, "Automatically close brackets"},
    {Control::CheckBox6, "CheckBox6", Kind::CheckBox, {35, 227, 181, 20}, "Highlight matching brackets",
     FontKind::SmallSystem, Checked},
    {Control::InvisibleChk, "InvisibleChk", Kind::CheckBox, {396, 87, 155, 20}, "Display Invisible Chars"},
    {Control::CheckBox7, "CheckBox7", Kind::CheckBox, {63, 68, 65, 20}, "Border:", FontKind::SmallSystem, Checked},
    {Control::CheckBox8, "CheckBox8", Kind::CheckBox, {396, 226, 142, 20}, "Enable autocomplete", FontKind::SmallSystem,
     Checked | RightLocked},
    {Control::CheckBox9, "CheckBox9", Kind::CheckBox, {396, 256, 161, 20}, "Apply standard case", FontKind::SmallSystem,
     Checked | RightLocked},
    {Control::CheckBox10, "CheckBox10", Kind::CheckBox, {396, 145, 142, 20}, "Autoindent new lines",
     FontKind::SmallSystem, Checked},
    {Control::VisualindentChk, "VisualindentChk", Kind::CheckBox, {396, 169, 142, 20}, "Indent visually only"},
    {Control::KeepEntireTextIndentedChk, "KeepEntireTextIndentedChk", Kind::CheckBox, {396, 192, 142, 20},
     "Keep fully indented"},
    {.id = Control::EditField3, .name = "EditField3", .kind = Kind::TextField, .rect = {35, 301, 28, 22}, .text = "2",
     .digits = PreferWin::tabWidthDigits},
    {Control::StaticText13, "StaticText13", Kind::Label, {70, 304, 88, 20}, "Spaces per Tab", FontKind::SmallSystem,
     LeftAligned | Transparent},
    {Control::CloseOkPb, "CloseOkPb", Kind::PushButton, {500, 360, 80, 20}, "OK", FontKind::System},
    {.id = Control::CloseCancelPB, .name = "CloseCancelPB", .kind = Kind::PushButton, .rect = {396, 360, 80, 20},
     .font = FontKind::System, .localized = &LocalizeModule::kCancel},
    {Control::InitTimer, "InitTimer", Kind::Timer, {}, "", FontKind::None},
};
// Catches a row added or dropped without its Control, but not two rows swapped: that still
// compiles and gives both controls the wrong design.
static_assert(std::size(designs) == PreferWin::controlCount);

// A plain array access without a range check; id must be a real control, not a count or an end
// marker.
const ControlDesign& designOf(Control id)
{
    return designs[static_cast<std::size_t>(id)];
}

// Turns a row's font choice into a font. None shares the SmallSystem path only to complete the
// switch, since createControl skips the call for it.
QFont fontOf(FontKind kind)
{
    switch (kind) {
    case FontKind::System11:
        return PixelFont::make(QStringLiteral("System"), PreferWin::designTextSize);
    case FontKind::System:
        return PixelFont::make(QStringLiteral("System"), 0);
    case FontKind::SmallSystem:
    case FontKind::None:
        break;
    }
    // The design was laid out for a small font of 11: where the platform's own small font is
    // larger (some desktops make it larger than the general font), the labels would be cut off.
    const QFont usual = PixelFont::make(QStringLiteral("SmallSystem"), 0);
    // Takes the smaller of the two sizes: with a design size of 11, a usual size of 13 becomes 11,
    // while 10 stays 10. This relies on PixelFont giving fonts sized in pixels, as
    // QFont::pixelSize() returns -1 for a font sized in points.
    return PixelFont::make(QStringLiteral("SmallSystem"), std::min(usual.pixelSize(), PreferWin::designTextSize));
}

// Changes one role in a copy of the widget's palette and leaves the other colours alone. Without a
// colour group, setColor covers the active, inactive and disabled states, so the text is black in
// each of them.
void setBlackText(QWidget& widget, QPalette::ColorRole role = QPalette::WindowText)
{
    QPalette palette = widget.palette();
    palette.setColor(role, Qt::black);
    widget.setPalette(palette);
}

QWidget* makeLabel(const ControlDesign& design, QWidget* parent)
{
    auto* const label = new QLabel(QString::fromUtf8(design.text), parent);
    // Right alignment puts the end of the text next to the control it names, whatever the text's
    // width. StaticText7 starts at 35 and is 96 wide, so its text ends at about 131, just short of
    // the swatch at 136.
    const Qt::Alignment horizontal = (design.flags & LeftAligned) ? Qt::AlignLeft : Qt::AlignRight;
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // A child widget shows its parent through unless it fills itself, so the filling is what hides
    // anything lying beneath the label's rectangle.
    label->setAutoFillBackground(!(design.flags & Transparent));
    setBlackText(*label);
    return label;
}

QWidget* makePopupMenu(const ControlDesign& design, QWidget* parent)
{
    auto* const popup = new QComboBox(parent);
    popup->setEditable(false);
    for (const char* const row : design.rows)
        popup->addItem(QString::fromUtf8(row));
    // Must follow the filling: an index is valid only once its row exists, and a QComboBox selects
    // row 0 by itself when the first item is added. Setting the index last makes the table's
    // choice win, for instance row 1, "Highlight", for HighlightMatchingMode.
    popup->setCurrentIndex(design.selectedRow);
    return popup;
}

QWidget* makePushButton(const ControlDesign& design, QWidget* parent)
{
    // A localized function takes precedence over text, so a row that has one can leave its text
    // empty. The caption is fetched once, when the button is built.
    const QString caption = design.localized ? design.localized(QString()) : QString::fromUtf8(design.text);
    // A push button inside a QDialog is auto-default from the start and would answer Return, so
    // both properties have to be turned off explicitly.
    auto* const button = new QPushButton(caption, parent);
    // Neither Return nor Escape presses a button of this window.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Takes no design, as the table holds no slider settings: the range of 0 to 100 and the steps are
// fixed here. With tracking on, valueChanged is raised during a drag and not just on release.
QWidget* makeSlider(QWidget* parent)
{
    auto* const slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, 100);
    slider->setSingleStep(1);
    slider->setPageStep(20);
    slider->setTracking(true);
    slider->setTickPosition(QSlider::NoTicks);
    return slider;
}

QWidget* makeColorSwatch(QWidget* parent)
{
    auto* const swatch = new ColorPicker(parent);
    swatch->SelectedColor = 0x000000;
    // Keeps the swatches out of the Tab order and leaves the keyboard focus where it was when one
    // is clicked.
    swatch->setFocusPolicy(Qt::NoFocus);
    return swatch;
}

QWidget* makeCheckBox(const ControlDesign& design, QWidget* parent)
{
    auto* const box = new QCheckBox(QString::fromUtf8(design.text), parent);
    box->setChecked(design.flags & Checked);
    setBlackText(*box);
    return box;
}

QWidget* makeTextField(const ControlDesign& design, QWidget* parent)
{
    auto* const field = new QLineEdit(QString::fromUtf8(design.text), parent);
    field->setFrame(true);
    // Background and text are set together, so the field stays readable under a dark desktop
    // theme; changing just one could give white on white or black on black.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
    // For digits = 2 the pattern becomes \d{0,2}: it accepts "", "4" and "12" and refuses "123" or
    // a letter. Empty text counts as valid, so code reading the field must cope with it. A row
    // that leaves digits at 0 would get a field that accepts no typing at all.
    const QRegularExpression digitsOnly(QStringLiteral("\\d{0,%1}").arg(design.digits));
    // The validator restrains what the user types, not what setText puts in. The field is its
    // parent and deletes it.
    field->setValidator(new QRegularExpressionValidator(digitsOnly, field));
    return field;
}
} // namespace

// Looks the control up and checks its class at run time: qobject_cast gives null for a null
// pointer or a different class, so a wrong T shows up as a null result and not as a compile error.
template <typename T>
T* PreferWin::as(Control id) const
{
    return qobject_cast<T*>(control(id));
}

// The accessors from here on pair a Control with the class its factory creates. Changing a row's
// Kind in the table means changing the accessor's type too, or it returns null.
QLabel* PreferWin::StaticText2() const { return as<QLabel>(Control::StaticText2); }
QComboBox* PreferWin::textFont() const { return as<QComboBox>(Control::textFont); }
QLabel* PreferWin::StaticText3() const { return as<QLabel>(Control::StaticText3); }
QComboBox* PreferWin::textSize() const { return as<QComboBox>(Control::textSize); }
QPushButton* PreferWin::btnSyntaxColors() const { return as<QPushButton>(Control::btnSyntaxColors); }
QSlider* PreferWin::Slider1() const { return as<QSlider>(Control::Slider1); }
QLabel* PreferWin::marginLbl() const { return as<QLabel>(Control::marginLbl); }
QLabel* PreferWin::StaticText5() const { return as<QLabel>(Control::StaticText5); }
ColorPicker* PreferWin::textColor() const { return as<ColorPicker>(Control::textColor); }
ColorPicker* PreferWin::fieldbackColor() const { return as<ColorPicker>(Control::fieldbackColor); }
QLabel* PreferWin::StaticText7() const { return as<QLabel>(Control::StaticText7); }
ColorPicker* PreferWin::lineNums() const { return as<ColorPicker>(Control::lineNums); }
QLabel* PreferWin::StaticText8() const { return as<QLabel>(Control::StaticText8); }
QLabel* PreferWin::StaticText9() const { return as<QLabel>(Control::StaticText9); }
ColorPicker* PreferWin::gutterColor() const { return as<ColorPicker>(Control::gutterColor); }
ColorPicker* PreferWin::gutterSepColor() const { return as<ColorPicker>(Control::gutterSepColor); }
QLabel* PreferWin::StaticText11() const { return as<QLabel>(Control::StaticText11); }
QCheckBox* PreferWin::CheckBox1() const { return as<QCheckBox>(Control::CheckBox1); }
QLabel* PreferWin::StaticText10() const { return as<QLabel>(Control::StaticText10); }
ColorPicker* PreferWin::caretColor() const { return as<ColorPicker>(Control::caretColor); }
ColorPicker* PreferWin::dirtyLinesColor() const { return as<ColorPicker>(Control::dirtyLinesColor); }
QCheckBox* PreferWin::CheckBox2() const { return as<QCheckBox>(Control::CheckBox2); }
ColorPicker* PreferWin::textSelectionColor() const { return as<ColorPicker>(Control::textSelectionColor); }
QLabel* PreferWin::StaticText15() const { return as<QLabel>(Control::StaticText15); }
ColorPicker* PreferWin::frameColor() const { return as<ColorPicker>(Control::frameColor); }
QCheckBox* PreferWin::CheckBox3() const { return as<QCheckBox>(Control::CheckBox3); }
QLineEdit* PreferWin::EditField4() const { return as<QLineEdit>(Control::EditField4); }
QLabel* PreferWin::StaticText14() const { return as<QLabel>(Control::StaticText14); }
QComboBox* PreferWin::HighlightMatchingMode() const { return as<QComboBox>(Control::HighlightMatchingMode); }
ColorPicker* PreferWin::bracketHighlightColor() const { return as<ColorPicker>(Control::bracketHighlightColor); }
QCheckBox* PreferWin::CheckBox4() const { return as<QCheckBox>(Control::CheckBox4); }
QCheckBox* PreferWin::enableFoldings() const { return as<QCheckBox>(Control::enableFoldings); }
QCheckBox* PreferWin::CheckBox5() const { return as<QCheckBox>(Control::CheckBox5); }
QCheckBox* PreferWin::CheckBox6() const { return as<QCheckBox>(Control::CheckBox6); }
QCheckBox* PreferWin::InvisibleChk() const { return as<QCheckBox>(Control::InvisibleChk); }
QCheckBox* PreferWin::CheckBox7() const { return as<QCheckBox>(Control::CheckBox7); }
QCheckBox* PreferWin::CheckBox8() const { return as<QCheckBox>(Control::CheckBox8); }
QCheckBox* PreferWin::CheckBox9() const { return as<QCheckBox>(Control::CheckBox9); }
QCheckBox* PreferWin::CheckBox10() const { return as<QCheckBox>(Control::CheckBox10); }
QCheckBox* PreferWin::VisualindentChk() const { return as<QCheckBox>(Control::VisualindentChk); }
QCheckBox* PreferWin::KeepEntireTextIndentedChk() const { return as<QCheckBox>(Control::KeepEntireTextIndentedChk); }
QLineEdit* PreferWin::EditField3() const { return as<QLineEdit>(Control::EditField3); }
QLabel* PreferWin::StaticText13() const { return as<QLabel>(Control::StaticText13); }
QPushButton* PreferWin::CloseOkPb() const { return as<QPushButton>(Control::CloseOkPb); }
QPushButton* PreferWin::CloseCancelPB() const { return as<QPushButton>(Control::CloseCancelPB); }
// The one control that is no widget, which is why controls are stored as QObject pointers.
QTimer* PreferWin::InitTimer() const { return as<QTimer>(Control::InitTimer); }

void PreferWin::Layout()
{
    setWindowTitle(LocalizeModule::kPreferencesD(QString()));
    // Replaces the whole set of window flags. CustomizeWindowHint switches the default title bar
    // buttons off, so only those listed appear: close and minimize, but no maximize. Changing
    // flags hides a window already on screen, so this belongs before it is shown.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setModal(true);
    // The same limit serves for width and height. The limits come before resize, which clamps the
    // size it is given to them.
    setMinimumSize(minimumSide, minimumSide);
    setMaximumSize(maximumSide, maximumSide);
    resize(designWidth, designHeight);
}

// Handlers are bound last, when every control exists. Initial values such as checked boxes and
// selected rows are set before that, so they don't reach the handlers connected there.
void PreferWin::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    bindHandlers();
}

// Creates rows 0 to 29, with the last one included. _CreateControls1 carries on from CheckBox4, so
// that control must directly follow bracketHighlightColor: a value placed between them would never
// be created.
void PreferWin::_CreateControls0()
{
    for (int index = 0; index <= static_cast<int>(Control::bracketHighlightColor); ++index)
        createControl(static_cast<Control>(index));
}

// Creates rows 30 to 45, up to and including InitTimer.
void PreferWin::_CreateControls1()
{
    for (int index = static_cast<int>(Control::CheckBox4); index < controlCount; ++index)
        createControl(static_cast<Control>(index));
}

// Builds one control from its row, gives it its object name and records it under its id. The
// window is the Qt parent of each control and deletes it; mControls only points to it. A second
// call for the same id would overwrite the entry while the first control lived on in the window.
void PreferWin::createControl(Control id)
{
    const ControlDesign& design = designOf(id);
    QObject* created = nullptr;
    // Handled apart from the rest because a timer has no font, rectangle or visibility. It is only
    // configured here, not started, and fires once per start.
    if (design.kind == Kind::Timer) {
        auto* const timer = new QTimer(this);
        timer->setInterval(initDelayMs);
        timer->setSingleShot(true);
        created = timer;
    } else {
        QWidget* widget = nullptr;
        switch (design.kind) {
        case Kind::Label: widget = makeLabel(design, this); break;
        case Kind::PopupMenu: widget = makePopupMenu(design, this); break;
        case Kind::PushButton: widget = makePushButton(design, this); break;
        case Kind::Slider: widget = makeSlider(this); break;
        case Kind::ColorSwatch: widget = makeColorSwatch(this); break;
        case Kind::CheckBox: widget = makeCheckBox(design, this); break;
        case Kind::TextField: widget = makeTextField(design, this); break;
        case Kind::Timer: break;
        }
        // Swatches and the slider show no text and keep the font they inherit.
        if (design.font != FontKind::None)
            widget->setFont(fontOf(design.font));
        widget->setGeometry(design.rect);
        // For a child of a window not yet on screen, true means it appears together with the
        // window.
        widget->setVisible(!(design.flags & Hidden));
        created = widget;
    }
    created->setObjectName(QString::fromLatin1(design.name));
    mControls.at(static_cast<std::size_t>(id)) = created;
}

// Computes each position from the table and not from the current one, so repeated calls don't add
// up. The distance to the right edge stays as designed: CheckBox8 has left 396, so a window 40
// pixels wider than designWidth puts it at 436, and one 50 narrower at 346. The top never changes.
void PreferWin::placeRightLocked()
{
    for (const ControlDesign& design : designs) {
        if (!(design.flags & RightLocked))
            continue;
        // The cast is unchecked: RightLocked may only be given to rows that create a widget, never
        // to a Timer, and the control must already exist.
        auto* const widget = static_cast<QWidget*>(control(design.id));
        widget->move(width() - (designWidth - design.rect.left()), design.rect.top());
    }
}

// Qt also delivers a resize event when the window is first shown, so the controls must have been
// created by then.
void PreferWin::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeRightLocked();
}
