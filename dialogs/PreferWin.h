#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <array>
#include <functional>

class ColorPicker;
class EditorWin;
class PreferClass;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

// The preferences window: the editor settings of QuorvelModule::mPref, one control each, in a
// fixed 600 x 400 design. A change is written into mPref the moment it is made; most changes
// also re-apply the whole of mPref to every open document window (UpdateWin), but only once
// InitTimer has fired, 500 ms after the window opened, so that filling the controls from mPref
// re-applies nothing. "OK" stores mPref in the preferences file (a write that fails is told and
// keeps the window open), "Cancel" reads it back and re-applies it. The tab-width field shows the
// stored width and commits a typed one on Return, on leaving the field and on "OK", so that no
// opening loses the user's width. The controls fill themselves through the same change handlers the user's
// changes run (Qt emits a change only for a value that really changes), which is why the font
// pop-up always writes the font name back and the size pop-up only when a row matches.
//
// At most one is open (Instance); each opening builds a new window from the design states. It is
// shown modally through ShowModal, which tests replace so that nothing blocks.
//
// Files by subject: PreferWin.cpp (the instance, opening, re-application, OK, Cancel),
// PreferWinLayout.cpp (the control table and the geometry), PreferWinBehaviour.cpp (each
// control's Open and change handlers). Main thread only.
class PreferWin : public QDialog {
    Q_OBJECT

public:
    // --- design values (PreferWinLayout.cpp)
    static constexpr int designWidth = 600;
    static constexpr int designHeight = 400;
    static constexpr int minimumSide = 64;
    static constexpr int maximumSide = 32000;
    // The font row's text size, and the largest size of the small font of the other controls.
    static constexpr int designTextSize = 11;
    // The pause between the opening and the first re-application.
    static constexpr int initDelayMs = 500;
    static constexpr int tabWidthDigits = 2;
    static constexpr int rightMarginDigits = 3;

    // The controls in creation order, which is also the focus order.
    enum class Control {
        StaticText2, textFont, StaticText3, textSize, btnSyntaxColors, Slider1, marginLbl, StaticText5,
        textColor, fieldbackColor, StaticText7, lineNums, StaticText8, StaticText9, gutterColor,
        gutterSepColor, StaticText11, CheckBox1, StaticText10, caretColor, dirtyLinesColor, CheckBox2,
        textSelectionColor, StaticText15, frameColor, CheckBox3, EditField4, StaticText14,
        HighlightMatchingMode, bracketHighlightColor,
        // _CreateControls1 from here
        CheckBox4, enableFoldings, CheckBox5, CheckBox6, InvisibleChk, CheckBox7, CheckBox8, CheckBox9,
        CheckBox10, VisualindentChk, KeepEntireTextIndentedChk, EditField3, StaticText13, CloseOkPb,
        CloseCancelPB, InitTimer,
        count
    };
    static constexpr int controlCount = static_cast<int>(Control::count);

    // The open preferences window, else a new one, filled from mPref (which must be in place:
    // without it NilObjectException is raised). It deletes itself once closed.
    static PreferWin* Instance();
    // Shows the window modally and returns once it has closed.
    void ShowModal();
    // Tests take the modal run's place: the seam gets the window and returns when the test has
    // done with it. An empty function restores exec().
    static void setShowModalSeam(std::function<void(PreferWin&)> seam);
    // The message when "OK" cannot store the settings.
    static constexpr const char* writeFailedMessage = "The preferences could not be saved.";

    PreferWin();
    ~PreferWin() override;

    // The record the window edits, QuorvelModule::mPref; NilObjectException when there is none.
    static PreferClass& pref();

    // Set when InitTimer fires; until then UpdateWin does nothing.
    bool mInited = false;
    // Set by every re-application; read by nothing.
    bool mChanged = false;

    // --- the behaviour of the window (PreferWin.cpp)
    void Event_Open();
    // mPref back to the defaults (the file is not read), then shown modally.
    void ShowPrefer();
    // Applies mPref to every open document window, in the order they were made, once mInited.
    void UpdateWin();
    void InitTimer_Action();
    void CloseOkPb_Action();
    void CloseCancelPB_Action();
    void btnSyntaxColors_Open();
    void btnSyntaxColors_Action();

    // --- the control handlers (PreferWinBehaviour.cpp), in creation order
    void textFont_Open();
    void textFont_Change();
    void textSize_Open();
    void textSize_Change();
    void Slider1_ValueChanged();
    void Slider1_Open();
    void textColor_Open();
    void textColor_ColorChanged();
    void fieldbackColor_Open();
    void fieldbackColor_ColorChanged();
    void lineNums_Open();
    void lineNums_ColorChanged();
    void gutterColor_Open();
    void gutterColor_ColorChanged();
    void gutterSepColor_Open();
    void gutterSepColor_ColorChanged();
    void CheckBox1_Action();
    void CheckBox1_Open();
    void caretColor_Open();
    void caretColor_ColorChanged();
    void dirtyLinesColor_Open();
    void dirtyLinesColor_ColorChanged();
    void CheckBox2_Action();
    void CheckBox2_Open();
    void textSelectionColor_Open();
    void textSelectionColor_ColorChanged();
    void frameColor_Open();
    void frameColor_ColorChanged();
    void CheckBox3_Action();
    void CheckBox3_Open();
    // The key as the editor names it (Return is "\r"); always false, so the field gets the key.
    bool EditField4_KeyDown(const QString& key);
    void EditField4_Open();
    void HighlightMatchingMode_Open();
    void HighlightMatchingMode_Change();
    void bracketHighlightColor_Open();
    void bracketHighlightColor_ColorChanged();
    void CheckBox4_Action();
    void CheckBox4_Open();
    void enableFoldings_Action();
    void enableFoldings_Open();
    void CheckBox5_Action();
    void CheckBox5_Open();
    void CheckBox6_Action();
    void CheckBox6_Open();
    void InvisibleChk_Action();
    void InvisibleChk_Open();
    void CheckBox7_Action();
    void CheckBox7_Open();
    void CheckBox8_Action();
    void CheckBox8_Open();
    void CheckBox9_Action();
    void CheckBox9_Open();
    void CheckBox10_Action();
    void CheckBox10_Open();
    void VisualindentChk_Action();
    void VisualindentChk_Open();
    void KeepEntireTextIndentedChk_Action();
    void KeepEntireTextIndentedChk_Open();
    bool EditField3_KeyDown(const QString& key);
    void EditField3_Open();
    // The tab width typed into EditField3 becomes the setting when it differs from it (leaving the
    // field, "OK"), re-applied like Return.
    void commitTabWidth();

    // --- control accessors, in creation order (PreferWinLayout.cpp)
    QObject* control(Control id) const { return mControls.at(static_cast<std::size_t>(id)); }
    QLabel* StaticText2() const;
    QComboBox* textFont() const;
    QLabel* StaticText3() const;
    QComboBox* textSize() const;
    QPushButton* btnSyntaxColors() const;
    QSlider* Slider1() const;
    QLabel* marginLbl() const;
    QLabel* StaticText5() const;
    ColorPicker* textColor() const;
    ColorPicker* fieldbackColor() const;
    QLabel* StaticText7() const;
    ColorPicker* lineNums() const;
    QLabel* StaticText8() const;
    QLabel* StaticText9() const;
    ColorPicker* gutterColor() const;
    ColorPicker* gutterSepColor() const;
    QLabel* StaticText11() const;
    QCheckBox* CheckBox1() const;
    QLabel* StaticText10() const;
    ColorPicker* caretColor() const;
    ColorPicker* dirtyLinesColor() const;
    QCheckBox* CheckBox2() const;
    ColorPicker* textSelectionColor() const;
    QLabel* StaticText15() const;
    ColorPicker* frameColor() const;
    QCheckBox* CheckBox3() const;
    QLineEdit* EditField4() const;
    QLabel* StaticText14() const;
    QComboBox* HighlightMatchingMode() const;
    ColorPicker* bracketHighlightColor() const;
    QCheckBox* CheckBox4() const;
    QCheckBox* enableFoldings() const;
    QCheckBox* CheckBox5() const;
    QCheckBox* CheckBox6() const;
    QCheckBox* InvisibleChk() const;
    QCheckBox* CheckBox7() const;
    QCheckBox* CheckBox8() const;
    QCheckBox* CheckBox9() const;
    QCheckBox* CheckBox10() const;
    QCheckBox* VisualindentChk() const;
    QCheckBox* KeepEntireTextIndentedChk() const;
    QLineEdit* EditField3() const;
    QLabel* StaticText13() const;
    QPushButton* CloseOkPb() const;
    QPushButton* CloseCancelPB() const;
    QTimer* InitTimer() const;

    // The open document windows in the order they were made.
    static QList<EditorWin*> DocumentWindows();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Every way of closing ends here ("OK", "Cancel", the close box): the window is no longer the
    // open one.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- building (PreferWinLayout.cpp)
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void createControl(Control id);
    // Connects every change event to its handler, once all controls hold their design states.
    void bindHandlers();
    // Runs every control's Open handler in creation order.
    void openControls();
    // Keeps the right-locked boxes at their distance from the right edge.
    void placeRightLocked();

    // The control of that place, as its kind (PreferWinLayout.cpp).
    template <typename T>
    T* as(Control id) const;


    // Every control, owned by the window as its child.
    std::array<QObject*, controlCount> mControls{};
    bool mClosed = false;
};
