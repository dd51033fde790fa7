// Each control of the preferences window and its setting: the Open handler shows the setting,
// the change handler writes the shown value back and, where a change shows at once in the
// editors, re-applies the settings. The window fills itself through these same change handlers,
// since Qt raises a change event when code changes a value too.
#include "dialogs/PreferWin.h"

#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "editor/view/ColorPicker.h"
#include "platform/CaseFold.h"
#include "platform/KeyText.h"
#include "platform/ReportGuard.h"
#include "platform/TextConvert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

namespace {
using Control = PreferWin::Control;
using Handler = void (PreferWin::*)();

// The Return key as a one-character string, the form in which eventFilter hands keys to the two
// KeyDown handlers.
const QString returnKey = QString(QChar(char16_t(KeyText::returnKey)));

// The handled events of each control: its Open handler and its change handler (Action of a
// check box or push button, Change of a pop-up, ValueChanged of the slider, ColorChanged of a
// swatch, the timer's Action). The fields' KeyDown goes through the window's event filter.
struct Binding {
    Control id;
    // Null for a control that shows no setting: "OK", "Cancel" and the timer. openControls skips
    // those rows.
    Handler open;
    // Null for the two number fields, whose values are taken over through eventFilter instead.
    // bindHandlers skips those rows.
    Handler change;
};

// One row for each control with an Open or change handler; the labels have none and do not appear.
// A new control that lacks a row is neither filled nor connected. The order of the rows is the
// order in which openControls runs the Open handlers; for bindHandlers it makes no difference.
const Binding bindings[] = {
    {Control::textFont, &PreferWin::textFont_Open, &PreferWin::textFont_Change},
    {Control::textSize, &PreferWin::textSize_Open, &PreferWin::textSize_Change},
    {Control::btnSyntaxColors, &PreferWin::btnSyntaxColors_Open, &PreferWin::btnSyntaxColors_Action},
    {Control::Slider1, &PreferWin::Slider1_Open, &PreferWin::Slider1_ValueChanged},
    {Control::textColor, &PreferWin::textColor_Open, &PreferWin::textColor_ColorChanged},
    {Control::fieldbackColor, &PreferWin::fieldbackColor_Open, &PreferWin::fieldbackColor_ColorChanged},
    {Control::lineNums, &PreferWin::lineNums_Open, &PreferWin::lineNums_ColorChanged},
    {Control::gutterColor, &PreferWin::gutterColor_Open, &PreferWin::gutterColor_ColorChanged},
    {Control::gutterSepColor, &PreferWin::gutterSepColor_Open, &PreferWin::gutterSepColor_ColorChanged},
    {Control::CheckBox1, &PreferWin::CheckBox1_Open, &PreferWin::CheckBox1_Action},
    {Control::caretColor, &PreferWin::caretColor_Open, &PreferWin::caretColor_ColorChanged},
    {Control::dirtyLinesColor, &PreferWin::dirtyLinesColor_Open, &PreferWin::dirtyLinesColor_ColorChanged},
    {Control::CheckBox2, &PreferWin::CheckBox2_Open, &PreferWin::CheckBox2_Action},
    {Control::textSelectionColor, &PreferWin::textSelectionColor_Open, &PreferWin::textSelectionColor_ColorChanged},
    {Control::frameColor, &PreferWin::frameColor_Open, &PreferWin::frameColor_ColorChanged},
    {Control::CheckBox3, &PreferWin::CheckBox3_Open, &PreferWin::CheckBox3_Action},
    {Control::EditField4, &PreferWin::EditField4_Open, nullptr},
    {Control::HighlightMatchingMode, &PreferWin::HighlightMatchingMode_Open, &PreferWin::HighlightMatchingMode_Change},
    {Control::bracketHighlightColor, &PreferWin::bracketHighlightColor_Open,
     &PreferWin::bracketHighlightColor_ColorChanged},
    {Control::CheckBox4, &PreferWin::CheckBox4_Open, &PreferWin::CheckBox4_Action},
    {Control::enableFoldings, &PreferWin::enableFoldings_Open, &PreferWin::enableFoldings_Action},
    {Control::CheckBox5, &PreferWin::CheckBox5_Open, &PreferWin::CheckBox5_Action},
    {Control::CheckBox6, &PreferWin::CheckBox6_Open, &PreferWin::CheckBox6_Action},
    {Control::InvisibleChk, &PreferWin::InvisibleChk_Open, &PreferWin::InvisibleChk_Action},
    {Control::CheckBox7, &PreferWin::CheckBox7_Open, &PreferWin::CheckBox7_Action},
    {Control::CheckBox8, &PreferWin::CheckBox8_Open, &PreferWin::CheckBox8_Action},
    {Control::CheckBox9, &PreferWin::CheckBox9_Open, &PreferWin::CheckBox9_Action},
    {Control::CheckBox10, &PreferWin::CheckBox10_Open, &PreferWin::CheckBox10_Action},
    {Control::VisualindentChk, &PreferWin::VisualindentChk_Open, &PreferWin::VisualindentChk_Action},
    {Control::KeepEntireTextIndentedChk, &PreferWin::KeepEntireTextIndentedChk_Open,
     &PreferWin::KeepEntireTextIndentedChk_Action},
    {Control::EditField3, &PreferWin::EditField3_Open, nullptr},
    {Control::CloseOkPb, nullptr, &PreferWin::CloseOkPb_Action},
    {Control::CloseCancelPB, nullptr, &PreferWin::CloseCancelPB_Action},
    {Control::InitTimer, nullptr, &PreferWin::InitTimer_Action},
};

// Says at each keepChecked call whether the switch is applied to the open documents at once (yes)
// or only written into the record (no).
enum class Reapply : bool { no = false, yes = true };

// The member pointer picks the field, read from whatever record mPref holds at the time of the
// call. setChecked emits toggled only when the state differs from the one shown; then the box's
// Action handler runs and writes the same value back.
void showSetting(QCheckBox& box, bool PreferClass::*setting)
{
    box.setChecked(PreferWin::pref().*setting);
}

// The colour is assigned straight to the picker, and update() then queues the repaint that makes
// it visible.
void showSetting(ColorPicker& swatch, Color PreferClass::*setting)
{
    swatch.SelectedColor = PreferWin::pref().*setting;
    swatch.update();
}

// Reads the colour back from the picker, so SelectedColor must already hold the new choice when
// ColorChanged is raised.
void keepColor(const ColorPicker& swatch, Color PreferClass::*setting)
{
    PreferWin::pref().*setting = swatch.SelectedColor;
}
} // namespace

// Picks the signal by the control's actual class, because control() returns a plain QObject. A
// control of a kind not tested for in the chain would stay unconnected without any message.
// Swatches have a single callback in place of a signal, so assigning it replaces whatever was set
// before.
void PreferWin::bindHandlers()
{
    for (const Binding& binding : bindings) {
        if (!binding.change)
            continue;
        QObject* const source = control(binding.id);
        // The handlers take no arguments: the value a signal carries is dropped, and each handler
        // reads the new state from its control. The member pointer is copied into the closure,
        // which therefore does not depend on the loop variable.
        auto handler = ReportGuard::wrap([this, change = binding.change] { (this->*change)(); });
        if (auto* const box = qobject_cast<QCheckBox*>(source))
            connect(box, &QCheckBox::toggled, this, handler);
        else if (auto* const popup = qobject_cast<QComboBox*>(source))
            connect(popup, &QComboBox::currentIndexChanged, this, handler);
        else if (auto* const slider = qobject_cast<QSlider*>(source))
            connect(slider, &QSlider::valueChanged, this, handler);
        else if (auto* const button = qobject_cast<QPushButton*>(source))
            connect(button, &QPushButton::clicked, this, handler);
        else if (auto* const timer = qobject_cast<QTimer*>(source))
            connect(timer, &QTimer::timeout, this, handler);
        else if (auto* const swatch = qobject_cast<ColorPicker*>(source))
            swatch->events.ColorChanged = [handler](ColorPicker&) mutable { handler(); };
    }
    // Only these two fields are filtered, so eventFilter sees no keys or focus changes of the
    // other controls through this loop.
    for (QLineEdit* const field : {EditField4(), EditField3()})
        field->installEventFilter(this);
}

// The change handlers have to be connected by now, because several Open handlers leave work to
// them, such as the slider's caption. Their calls to UpdateWin do nothing yet: the constructor
// starts the timer that sets mInited only after this has returned.
void PreferWin::openControls()
{
    for (const Binding& binding : bindings) {
        if (binding.open)
            (this->*binding.open)();
    }
}

// Sees the events of the two number fields before the fields do. Both KeyDown handlers return
// false, so a key they act on still reaches its field. Losing the focus commits the tab width
// only; EditField4 has no such step.
bool PreferWin::eventFilter(QObject* watched, QEvent* event)
{
    return ReportGuard::run(
        [&] {
            if (event->type() == QEvent::KeyPress) {
                // The cast is valid only because the event type has just been checked to be
                // KeyPress.
                const QString key = TextConvert::toQString(KeyText::fromEvent(*static_cast<QKeyEvent*>(event)));
                if (watched == EditField3())
                    return EditField3_KeyDown(key);
                if (watched == EditField4())
                    return EditField4_KeyDown(key);
            } else if (event->type() == QEvent::FocusOut && watched == EditField3() && !mClosed) {
                // Closing takes the focus too; by then "OK" has committed and "Cancel" discards.
                commitTabWidth();
            }
            return false;
        },
        false);
}

// --- the font row

void PreferWin::textFont_Open()
{
    QComboBox& popup = *textFont();
    {
        // Filling the rows selects the first one; only the stored font's selection below counts.
        const QSignalBlocker quiet(popup);
        popup.clear();
        popup.addItem(QStringLiteral("System"));
        popup.addItem(QStringLiteral("SmallSystem"));
        popup.addItems(QFontDatabase::families());
        // Leaves no row selected, so that the selection at the end is a change even for row 0.
        // With "System" stored and row 0 already current, setCurrentIndex(0) would emit nothing
        // and textFont_Change would not run.
        popup.setCurrentIndex(-1);
    }
    const QString& stored = PreferWin::pref().TextFont;
    // An exact match goes first, so of two families that differ only in case the stored one is
    // found. Only if there is none does the loop compare without regard to case: a stored "arial"
    // finds the row "Arial". The loop ends at the first hit, since its condition requires row to
    // be negative.
    int row = popup.findText(stored, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (row < 0) {
        for (int i = 0; i < popup.count() && row < 0; ++i) {
            if (CaseFold::equals(popup.itemText(i), stored))
                row = i;
        }
    }
    // A font that is not installed falls back to row 0, "System". The signals are no longer
    // blocked, so textFont_Change then writes "System" into the record in place of the missing
    // name.
    popup.setCurrentIndex(row < 0 ? 0 : row);
}

void PreferWin::textFont_Change()
{
    // With no row selected the current text is empty, and it would overwrite the font name in the
    // record.
    if (textFont()->currentIndex() < 0)
        return;
    PreferClass& record = PreferWin::pref();
    record.TextFont = textFont()->currentText();
    // The line numbers have no font control of their own here; they follow the text font, as they
    // follow its size in textSize_Change.
    record.LineNumbersTextFont = record.TextFont;
    UpdateWin();
}

// Compares the number as text, so a stored 12 matches only a row that reads exactly "12". If no
// row matches, the selection and the record both stay as they are.
void PreferWin::textSize_Open()
{
    const QString stored = QString::number(PreferWin::pref().TextSize);
    for (int row = 0; row < textSize()->count(); ++row) {
        if (textSize()->itemText(row) == stored) {
            textSize()->setCurrentIndex(row);
            return;
        }
    }
}

void PreferWin::textSize_Change()
{
    PreferClass& record = PreferWin::pref();
    // The size is the text of the row, not its index.
    record.TextSize = QuorvelModule::ToInt(textSize()->currentText());
    record.LineNumbersTextSize = record.TextSize;
    UpdateWin();
}

// --- the left margin, above the visible area

void PreferWin::Slider1_Open()
{
    // The slider limits the value to its range. If that alters a stored value and moves the
    // slider, Slider1_ValueChanged writes the limited value into the record. A value equal to the
    // current one emits nothing and leaves the caption as it was.
    Slider1()->setValue(PreferWin::pref().leftMarginOffset);
}

// Updates the record and the caption, for example "Left Margin: 12px" for 12, but does not call
// UpdateWin; open documents get the margin with the next change that does.
void PreferWin::Slider1_ValueChanged()
{
    PreferWin::pref().leftMarginOffset = Slider1()->value();
    marginLbl()->setText(QStringLiteral("Left Margin: %1px").arg(Slider1()->value()));
}

// --- the colours: written into the record, shown in the editors at the next re-application

void PreferWin::textColor_Open() { showSetting(*textColor(), &PreferClass::TextColor); }
void PreferWin::textColor_ColorChanged() { keepColor(*textColor(), &PreferClass::TextColor); }
// Control and setting often differ in name, as here with BackColor or below with frameColor and
// BorderColor. The Open and ColorChanged handlers of one swatch must name the same member, or a
// choice would end up in another setting.
void PreferWin::fieldbackColor_Open() { showSetting(*fieldbackColor(), &PreferClass::BackColor); }
void PreferWin::fieldbackColor_ColorChanged() { keepColor(*fieldbackColor(), &PreferClass::BackColor); }
void PreferWin::lineNums_Open() { showSetting(*lineNums(), &PreferClass::LineNumbersColor); }
void PreferWin::lineNums_ColorChanged() { keepColor(*lineNums(), &PreferClass::LineNumbersColor); }
void PreferWin::gutterColor_Open() { showSetting(*gutterColor(), &PreferClass::GutterBackgroundColor); }
void PreferWin::gutterColor_ColorChanged() { keepColor(*gutterColor(), &PreferClass::GutterBackgroundColor); }
void PreferWin::gutterSepColor_Open() { showSetting(*gutterSepColor(), &PreferClass::GutterSeparationLineColor); }
void PreferWin::gutterSepColor_ColorChanged()
{
    keepColor(*gutterSepColor(), &PreferClass::GutterSeparationLineColor);
}
void PreferWin::caretColor_Open() { showSetting(*caretColor(), &PreferClass::CaretColor); }
void PreferWin::caretColor_ColorChanged() { keepColor(*caretColor(), &PreferClass::CaretColor); }
void PreferWin::dirtyLinesColor_Open() { showSetting(*dirtyLinesColor(), &PreferClass::DirtyLinesColor); }
void PreferWin::dirtyLinesColor_ColorChanged() { keepColor(*dirtyLinesColor(), &PreferClass::DirtyLinesColor); }
void PreferWin::textSelectionColor_Open() { showSetting(*textSelectionColor(), &PreferClass::TextSelectionColor); }
void PreferWin::textSelectionColor_ColorChanged()
{
    keepColor(*textSelectionColor(), &PreferClass::TextSelectionColor);
}
void PreferWin::frameColor_Open() { showSetting(*frameColor(), &PreferClass::BorderColor); }
void PreferWin::frameColor_ColorChanged() { keepColor(*frameColor(), &PreferClass::BorderColor); }
void PreferWin::bracketHighlightColor_Open()
{
    showSetting(*bracketHighlightColor(), &PreferClass::BracketHighlightColor);
}
void PreferWin::bracketHighlightColor_ColorChanged()
{
    keepColor(*bracketHighlightColor(), &PreferClass::BracketHighlightColor);
}

// --- the switches

namespace {
// The record is written before UpdateWin, which applies the record to the document windows; the
// other way round they would get the previous state.
void keepChecked(PreferWin& window, const QCheckBox& box, bool PreferClass::*setting, Reapply reapply)
{
    PreferWin::pref().*setting = box.isChecked();
    if (reapply == Reapply::yes)
        window.UpdateWin();
}
} // namespace

void PreferWin::CheckBox1_Open() { showSetting(*CheckBox1(), &PreferClass::ThickInsertionPoint); }
void PreferWin::CheckBox1_Action() { keepChecked(*this, *CheckBox1(), &PreferClass::ThickInsertionPoint, Reapply::yes); }
void PreferWin::CheckBox2_Open() { showSetting(*CheckBox2(), &PreferClass::DisplayDirtyLines); }
// Recorded only: open documents take this switch over when another change runs UpdateWin.
void PreferWin::CheckBox2_Action() { keepChecked(*this, *CheckBox2(), &PreferClass::DisplayDirtyLines, Reapply::no); }
void PreferWin::CheckBox3_Open() { showSetting(*CheckBox3(), &PreferClass::DisplayRightMarginMarker); }
void PreferWin::CheckBox3_Action()
{
    keepChecked(*this, *CheckBox3(), &PreferClass::DisplayRightMarginMarker, Reapply::no);
    // The field for the margin position can be edited only while the marker is on. This runs only
    // when the box changes, so on opening with a stored value equal to the box's design state the
    // field keeps its own design state; the two have to agree.
    EditField4()->setEnabled(CheckBox3()->isChecked());
}
void PreferWin::CheckBox4_Open() { showSetting(*CheckBox4(), &PreferClass::DisplayLineNumbers); }
void PreferWin::CheckBox4_Action() { keepChecked(*this, *CheckBox4(), &PreferClass::DisplayLineNumbers, Reapply::yes); }
void PreferWin::enableFoldings_Open() { showSetting(*enableFoldings(), &PreferClass::EnableLineFoldings); }
void PreferWin::enableFoldings_Action()
{
    keepChecked(*this, *enableFoldings(), &PreferClass::EnableLineFoldings, Reapply::yes);
}
void PreferWin::CheckBox5_Open() { showSetting(*CheckBox5(), &PreferClass::AutoCloseBrackets); }
void PreferWin::CheckBox5_Action() { keepChecked(*this, *CheckBox5(), &PreferClass::AutoCloseBrackets, Reapply::yes); }
void PreferWin::CheckBox6_Open() { showSetting(*CheckBox6(), &PreferClass::HighlightMatchingBrackets); }
void PreferWin::CheckBox6_Action()
{
    // Does the same as keepChecked, but with the mode pop-up enabled or disabled before UpdateWin,
    // which can let other work run between two windows.
    PreferWin::pref().HighlightMatchingBrackets = CheckBox6()->isChecked();
    HighlightMatchingMode()->setEnabled(CheckBox6()->isChecked());
    UpdateWin();
}
void PreferWin::InvisibleChk_Open() { showSetting(*InvisibleChk(), &PreferClass::DisplayInvisibleCharacters); }
void PreferWin::InvisibleChk_Action()
{
    keepChecked(*this, *InvisibleChk(), &PreferClass::DisplayInvisibleCharacters, Reapply::yes);
}
void PreferWin::CheckBox7_Open() { showSetting(*CheckBox7(), &PreferClass::Border); }
void PreferWin::CheckBox7_Action() { keepChecked(*this, *CheckBox7(), &PreferClass::Border, Reapply::yes); }
void PreferWin::CheckBox8_Open() { showSetting(*CheckBox8(), &PreferClass::EnableAutocomplete); }
void PreferWin::CheckBox8_Action() { keepChecked(*this, *CheckBox8(), &PreferClass::EnableAutocomplete, Reapply::yes); }
void PreferWin::CheckBox9_Open() { showSetting(*CheckBox9(), &PreferClass::AutoCompleteAppliesStandardCase); }
void PreferWin::CheckBox9_Action()
{
    keepChecked(*this, *CheckBox9(), &PreferClass::AutoCompleteAppliesStandardCase, Reapply::yes);
}
void PreferWin::CheckBox10_Open() { showSetting(*CheckBox10(), &PreferClass::AutoIndentNewLines); }
void PreferWin::CheckBox10_Action()
{
    keepChecked(*this, *CheckBox10(), &PreferClass::AutoIndentNewLines, Reapply::yes);
}
void PreferWin::VisualindentChk_Open() { showSetting(*VisualindentChk(), &PreferClass::IndentVisually); }
void PreferWin::VisualindentChk_Action()
{
    keepChecked(*this, *VisualindentChk(), &PreferClass::IndentVisually, Reapply::yes);
}
void PreferWin::KeepEntireTextIndentedChk_Open()
{
    showSetting(*KeepEntireTextIndentedChk(), &PreferClass::KeepEntireTextIndented);
}
void PreferWin::KeepEntireTextIndentedChk_Action()
{
    keepChecked(*this, *KeepEntireTextIndentedChk(), &PreferClass::KeepEntireTextIndented, Reapply::yes);
}

// --- bracket matching

void PreferWin::HighlightMatchingMode_Open()
{
    // A stored mode that names no row leaves the design's "Highlight" shown and the record as is.
    const int mode = PreferWin::pref().HighlightMatchingBracketsMode;
    // The stored mode is the row number itself, so reordering the rows would change the meaning of
    // settings already saved. Selecting the row that is current already emits nothing, and the
    // swatch then keeps its design visibility.
    if (mode >= 0 && mode < HighlightMatchingMode()->count())
        HighlightMatchingMode()->setCurrentIndex(mode);
}

void PreferWin::HighlightMatchingMode_Change()
{
    constexpr int highlightRow = 1;
    const int row = HighlightMatchingMode()->currentIndex();
    // The swatch is shown for row 1 only. Hiding it leaves the chosen colour in the record, so it
    // is there again when the user returns to that row.
    bracketHighlightColor()->setVisible(row == highlightRow);
    PreferWin::pref().HighlightMatchingBracketsMode = row;
    UpdateWin();
}

// --- the number fields

void PreferWin::EditField4_Open()
{
    EditField4()->setText(QString::number(PreferWin::pref().RightMarginAtPixel));
}

// Return is what stores the margin position; the documents are not re-applied here. The result
// false lets the field handle the key as well.
bool PreferWin::EditField4_KeyDown(const QString& key)
{
    if (key == returnKey)
        PreferWin::pref().RightMarginAtPixel = QuorvelModule::ToInt(EditField4()->text());
    return false;
}

void PreferWin::EditField3_Open()
{
    // The stored width, so that "OK" keeps it unless the user types another.
    EditField3()->setText(QString::number(PreferWin::pref().TabWidth));
}

// Return re-applies the settings even if the width is unchanged. With 4 stored, typing 8 and
// pressing Return stores 8 and updates the windows; leaving the field afterwards finds 8 equal to
// 8 in commitTabWidth and does nothing more.
bool PreferWin::EditField3_KeyDown(const QString& key)
{
    if (key == returnKey) {
        PreferWin::pref().TabWidth = QuorvelModule::ToInt(EditField3()->text());
        UpdateWin();
    }
    return false;
}

// Called by eventFilter when the field loses the focus and by CloseOkPb_Action before it writes
// the file. Both may happen for one edit; the comparison makes the second call return without
// another pass over the documents. Before mInited is set the width is still stored, and only the
// re-application is left out.
void PreferWin::commitTabWidth()
{
    const std::int32_t typed = QuorvelModule::ToInt(EditField3()->text());
    if (typed == PreferWin::pref().TabWidth)
        return;
    PreferWin::pref().TabWidth = typed;
    UpdateWin();
}
