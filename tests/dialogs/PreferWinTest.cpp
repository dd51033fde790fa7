// The preferences window at work: what the opening shows and writes back, changes before and
// after the first 500 ms, colours that wait for a re-application, "OK" (a failed write
// included), "Cancel" and the close box, the font and size pop-ups, bracket matching, the tab
// width kept and committed, the document windows walked in the order they were made, and both
// ways of opening the window, also over a preferences file that is no plain file.

#include "dialogs/PreferWin.h"

#include "app/PreferClass.h"
#include "dialogs/SyntaxColors.h"
#include "docwindow/TestToolbar.h"
#include "editor/view/ColorPicker.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Exceptions.h"
#include "platform/SystemColors.h"
#include "tests/app/AppFixture.h"
#include "tests/platform/LargeFiles.h"
#include "tests/platform/NotPlainFiles.h"
#include "tests/platform/Watchdog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The application after its start, in a configuration folder of the test's own, with the
// preferences file written from settings the test chooses and a preferences window opened as
// the two commands open it, but shown without a modal run.
class PreferWinTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(app().Event_Open());
    }

    void TearDown() override
    {
        PreferWin::setShowModalSeam({});
        ColorPicker::setChooserSeam({});
        SyntaxColors::setModalRunner({});
        delete window.data();
        settle();
        AppFixture::TearDown();
    }

    // The preferences file holds a fresh record changed by edit.
    void storeSettings(const std::function<void(PreferClass&)>& edit) const
    {
        PreferClass stored;
        edit(stored);
        ASSERT_TRUE(stored.PreferWrite());
    }

    static PreferClass storedSettings()
    {
        PreferClass stored;
        stored.PreferRead();
        return stored;
    }

    // Opens the window as the menu command does, without its modal run.
    void open()
    {
        QuorvelModule::mPref = std::make_shared<PreferClass>();
        QuorvelModule::mPref->PreferRead();
        window = PreferWin::Instance();
        window->show();
        QApplication::processEvents();
    }

    // As if the 500 ms had passed.
    void goLive() { window->InitTimer_Action(); }

    EditorWin* newDocument()
    {
        app().CreateNewWindow();
        settle();
        return app().FrontmostEditorWin();
    }

    static PreferClass& pref() { return *QuorvelModule::mPref; }

    // The swatch gets a colour through its chooser, as a user's click does.
    static void choose(ColorPicker* swatch, Color colour)
    {
        ColorPicker::setChooserSeam([colour](const QColor&, const QString&) { return toQColor(colour); });
        QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(5, 5));
    }

    QPointer<PreferWin> window;
};

TEST_F(PreferWinTest, OpeningShowsTheStoredSettings)
{
    storeSettings([](PreferClass& p) {
        p.DisplayLineNumbers = false;
        p.EnableAutocomplete = false;
        p.ThickInsertionPoint = false;
        p.DisplayInvisibleCharacters = true;
        p.BackColor = 0x102030;
        p.HighlightMatchingBracketsMode = 0;
        p.TextSize = 16;
        p.RightMarginAtPixel = 640;
    });
    open();
    EXPECT_FALSE(window->CheckBox4()->isChecked());
    EXPECT_FALSE(window->CheckBox8()->isChecked());
    EXPECT_FALSE(window->CheckBox1()->isChecked());
    EXPECT_TRUE(window->InvisibleChk()->isChecked());
    EXPECT_EQ(window->fieldbackColor()->SelectedColor, 0x102030u);
    EXPECT_EQ(window->HighlightMatchingMode()->currentText(), QStringLiteral("Circle"));
    EXPECT_EQ(window->textSize()->currentText(), QStringLiteral("16"));
    EXPECT_EQ(pref().LineNumbersTextSize, 16);
    EXPECT_EQ(window->EditField4()->text(), QStringLiteral("640"));
    EXPECT_EQ(window->Slider1()->value(), 6);
    EXPECT_EQ(window->marginLbl()->text(), QStringLiteral("Left Margin: 6px"));
    EXPECT_TRUE(window->InitTimer()->isActive());
    EXPECT_FALSE(window->mInited);
}

TEST_F(PreferWinTest, ChangesReachTheEditorsOnlyOnceTheFirst500MsHavePassed)
{
    EditorWin* const document = newDocument();
    open();
    window->CheckBox4()->click();
    EXPECT_FALSE(pref().DisplayLineNumbers);
    EXPECT_TRUE(document->TestField()->DisplayLineNumbers());
    EXPECT_FALSE(window->mChanged);

    // The real timer makes the window live.
    ASSERT_TRUE(waitInEventLoop([this] { return window->mInited; }, 3000));
    window->InvisibleChk()->click();
    EXPECT_TRUE(window->mChanged);
    EXPECT_TRUE(pref().DisplayInvisibleCharacters);
    EXPECT_TRUE(document->TestField()->DisplayInvisibleCharacters());
    // The earlier change goes along.
    EXPECT_FALSE(document->TestField()->DisplayLineNumbers());
}

TEST_F(PreferWinTest, AColourWaitsForTheNextReapplyingChangeAndANewWindowShowsIt)
{
    EditorWin* const first = newDocument();
    open();
    goLive();
    choose(window->fieldbackColor(), 0x336699);
    EXPECT_EQ(window->fieldbackColor()->SelectedColor, 0x336699u);
    EXPECT_EQ(pref().BackColor, 0x336699u);
    EXPECT_EQ(first->TestField()->BackColor(), 0xFFFFFFu);
    EXPECT_FALSE(window->mChanged);

    EditorWin* const second = newDocument();
    EXPECT_EQ(second->TestField()->BackColor(), 0x336699u);

    window->CheckBox7()->click();
    EXPECT_EQ(first->TestField()->BackColor(), 0x336699u);
    EXPECT_FALSE(first->TestField()->Border());
}

TEST_F(PreferWinTest, BlackAsSelectionColourIsStoredAndTheEditorsShowTheSystemHighlight)
{
    EditorWin* const document = newDocument();
    open();
    goLive();
    choose(window->textSelectionColor(), 0x000000);
    EXPECT_EQ(pref().TextSelectionColor, 0x000000u);
    window->CheckBox5()->click();
    EXPECT_EQ(document->TestField()->TextSelectionColor(), SystemColors::highlightColor());
    window->CloseOkPb()->click();
    EXPECT_EQ(storedSettings().TextSelectionColor, 0x000000u);
}

TEST_F(PreferWinTest, OkStoresTheRecordAndRefreshesTheGlobalOneButReappliesNothing)
{
    EditorWin* const document = newDocument();
    open();
    goLive();
    choose(window->caretColor(), 0xAA0000);
    window->CloseOkPb()->click();
    settle();
    EXPECT_FALSE(window);
    EXPECT_EQ(storedSettings().CaretColor, 0xAA0000u);
    EXPECT_EQ(QuorvelModule::gPref->CaretColor, 0xAA0000u);
    EXPECT_EQ(document->TestField()->CaretColor(), PreferClass().CaretColor);
}

TEST_F(PreferWinTest, OkThatCannotWriteSaysSoAndKeepsTheWindowAndTheOldFile)
{
    open();
    window->CheckBox5()->click();
    const QByteArray before = read(preferencesFile());
    AtomicFile::setFailureForTest([](const QString&) { return true; });
    window->CloseOkPb()->click();
    settle();
    AtomicFile::setFailureForTest({});
    // The message says why, as a document's does.
    EXPECT_EQ(messages, QStringList({QString::fromLatin1(PreferWin::writeFailedMessage)
                                     + QStringLiteral(" The file could not be written.")}));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(read(preferencesFile()), before);
    EXPECT_FALSE(QuorvelModule::gPref->AutoCloseBrackets);
    // Once the disk takes it again, "OK" stores.
    window->CloseOkPb()->click();
    EXPECT_TRUE(storedSettings().AutoCloseBrackets);
}

TEST_F(PreferWinTest, CancelReadsTheStoredSettingsBackIntoEveryEditorAndLeavesTheFile)
{
    EditorWin* const first = newDocument();
    EditorWin* const second = newDocument();
    open();
    const QByteArray before = read(preferencesFile());
    // Before the window is live: these never reached the editors.
    choose(window->fieldbackColor(), 0x123456);
    window->CheckBox10()->click();
    goLive();
    window->CheckBox4()->click();
    ASSERT_FALSE(first->TestField()->DisplayLineNumbers());
    first->TestField()->setBackColor(0x654321);

    window->CloseCancelPB()->click();
    settle();
    EXPECT_FALSE(window);
    EXPECT_EQ(read(preferencesFile()), before);
    EXPECT_TRUE(pref().DisplayLineNumbers);
    EXPECT_TRUE(pref().AutoIndentNewLines);
    EXPECT_EQ(pref().BackColor, 0xFFFFFFu);
    for (EditorWin* document : {first, second}) {
        EXPECT_TRUE(document->TestField()->DisplayLineNumbers());
        EXPECT_EQ(document->TestField()->BackColor(), 0xFFFFFFu);
    }
}

TEST_F(PreferWinTest, TheCloseBoxWritesNothingAndTheRecordKeepsTheChangesUntilTheNextOpening)
{
    open();
    const QByteArray before = read(preferencesFile());
    window->InvisibleChk()->click();
    window->close();
    settle();
    EXPECT_FALSE(window);
    EXPECT_EQ(read(preferencesFile()), before);
    EXPECT_TRUE(pref().DisplayInvisibleCharacters);
    EditorWin* const document = newDocument();
    EXPECT_TRUE(document->TestField()->DisplayInvisibleCharacters());

    open();
    EXPECT_FALSE(pref().DisplayInvisibleCharacters);
    EXPECT_FALSE(window->InvisibleChk()->isChecked());
}

TEST_F(PreferWinTest, TheFontPopUpShowsTheInstalledNameOrSystemAndWritesItBack)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const QString installed = families.first();
    const QString otherCase = installed.toLower() != installed ? installed.toLower() : installed.toUpper();
    struct Case {
        QString stored;
        QString shown;
    };
    const Case cases[] = {
        {otherCase, installed},
        {QStringLiteral("No Such Font 123"), QStringLiteral("System")},
        {QStringLiteral("SmallSystem"), QStringLiteral("SmallSystem")},
        {QStringLiteral("smallsystem"), QStringLiteral("SmallSystem")},
        {QStringLiteral("System"), QStringLiteral("System")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        storeSettings([&](PreferClass& p) {
            p.TextFont = c.stored;
            p.LineNumbersTextFont = QStringLiteral("Elsewhere");
        });
        open();
        EXPECT_EQ(window->textFont()->currentText(), c.shown);
        EXPECT_EQ(pref().TextFont, c.shown);
        EXPECT_EQ(pref().LineNumbersTextFont, c.shown);
        window->CloseOkPb()->click();
        settle();
        EXPECT_EQ(storedSettings().TextFont, c.shown);
    }
}

TEST_F(PreferWinTest, ASizeNoRowShowsLeavesTheRowZeroAndTheSettingUntilASizeIsPicked)
{
    EditorWin* const document = newDocument();
    storeSettings([](PreferClass& p) {
        p.TextSize = 15;
        p.LineNumbersTextSize = 9;
    });
    open();
    EXPECT_EQ(window->textSize()->currentText(), QStringLiteral("0"));
    EXPECT_EQ(pref().TextSize, 15);
    EXPECT_EQ(pref().LineNumbersTextSize, 9);
    goLive();
    window->textSize()->setCurrentIndex(window->textSize()->findText(QStringLiteral("20")));
    EXPECT_EQ(pref().TextSize, 20);
    EXPECT_EQ(pref().LineNumbersTextSize, 20);
    EXPECT_EQ(document->TestField()->TextSize(), 20);
    // "0": the platform's own size.
    window->textSize()->setCurrentIndex(0);
    EXPECT_EQ(pref().TextSize, 0);
}

TEST_F(PreferWinTest, TheBracketModeShowsTheSwatchAndTheSwitchEnablesTheMode)
{
    EditorWin* const document = newDocument();
    open();
    goLive();
    // "Highlight" stored is the design's row: nothing changed, so the swatch stays as made.
    EXPECT_FALSE(window->bracketHighlightColor()->isVisible());
    window->HighlightMatchingMode()->setCurrentIndex(0);
    EXPECT_FALSE(window->bracketHighlightColor()->isVisible());
    EXPECT_EQ(pref().HighlightMatchingBracketsMode, 0);
    EXPECT_EQ(document->TestField()->HighlightMatchingBracketsMode, 0);
    window->HighlightMatchingMode()->setCurrentIndex(1);
    EXPECT_TRUE(window->bracketHighlightColor()->isVisible());
    EXPECT_EQ(pref().HighlightMatchingBracketsMode, 1);

    window->CheckBox6()->click();
    EXPECT_FALSE(pref().HighlightMatchingBrackets);
    EXPECT_FALSE(window->HighlightMatchingMode()->isEnabled());
    EXPECT_TRUE(window->bracketHighlightColor()->isVisible());
    EXPECT_FALSE(document->TestField()->HighlightMatchingBrackets);
    window->CheckBox6()->click();
    EXPECT_TRUE(window->HighlightMatchingMode()->isEnabled());
}

TEST_F(PreferWinTest, TheTabWidthFieldKeepsTheStoredWidthAndCommitsOnReturnLeavingAndOk)
{
    EditorWin* const document = newDocument();
    storeSettings([](PreferClass& p) { p.TabWidth = 4; });

    // Opened and confirmed untouched: the stored width stays.
    open();
    EXPECT_EQ(window->EditField3()->text(), QStringLiteral("4"));
    EXPECT_EQ(pref().TabWidth, 4);
    window->CloseOkPb()->click();
    settle();
    EXPECT_EQ(storedSettings().TabWidth, 4);

    // Typed, then "OK" at once: what the field shows is stored.
    open();
    window->EditField3()->setFocus();
    window->EditField3()->selectAll();
    QTest::keyClicks(window->EditField3(), QStringLiteral("6"));
    EXPECT_EQ(pref().TabWidth, 4);
    window->CloseOkPb_Action();
    settle();
    EXPECT_EQ(storedSettings().TabWidth, 6);

    // Return commits and re-applies; keypad Enter only edits.
    open();
    goLive();
    window->EditField3()->setFocus();
    window->EditField3()->selectAll();
    QTest::keyClicks(window->EditField3(), QStringLiteral("3"));
    QTest::keyClick(window->EditField3(), Qt::Key_Enter);
    EXPECT_EQ(pref().TabWidth, 6);
    QTest::keyClick(window->EditField3(), Qt::Key_Return);
    EXPECT_EQ(pref().TabWidth, 3);
    EXPECT_EQ(document->TestField()->TabWidth(), 3);

    // Leaving the field commits; an empty field is 0, which the editors take as 1.
    window->EditField3()->clear();
    window->CheckBox5()->setFocus();
    EXPECT_EQ(pref().TabWidth, 0);
    EXPECT_EQ(document->TestField()->TabWidth(), 1);

    // "Cancel" reads the stored width back, even with a width typed in the field it leaves.
    window->EditField3()->setFocus();
    QTest::keyClicks(window->EditField3(), QStringLiteral("9"));
    window->CloseCancelPB_Action();
    settle();
    EXPECT_EQ(pref().TabWidth, 6);
    EXPECT_EQ(document->TestField()->TabWidth(), 6);
}

TEST_F(PreferWinTest, WithoutDocumentWindowsChangesGoIntoTheRecordAndOkStoresThem)
{
    ASSERT_TRUE(App::EditorWindows().isEmpty());
    open();
    goLive();
    window->VisualindentChk()->click();
    window->enableFoldings()->click();
    EXPECT_TRUE(window->mChanged);
    window->CloseOkPb()->click();
    const PreferClass stored = storedSettings();
    EXPECT_TRUE(stored.IndentVisually);
    EXPECT_FALSE(stored.EnableLineFoldings);
}

TEST_F(PreferWinTest, DocumentWindowsAreWalkedInTheOrderTheyWereMade)
{
    EditorWin* const first = newDocument();
    EditorWin* const second = newDocument();
    EditorWin* const third = newDocument();
    // A window the application did not make (no Window-menu entry) comes last.
    auto* const loose = new EditorWin;
    loose->show();
    settle();
    for (EditorWin* window : {second, first, third, loose})
        app().BringToFront(window);
    settle();
    EXPECT_EQ(PreferWin::DocumentWindows(), QList<EditorWin*>({first, second, third, loose}));
    third->close();
    settle();
    EXPECT_EQ(PreferWin::DocumentWindows(), QList<EditorWin*>({first, second, loose}));
}

TEST_F(PreferWinTest, TheMenuCommandAndTheToolbarOpenAWindowOverARecordReadAfresh)
{
    EditorWin* const document = newDocument();
    storeSettings([](PreferClass& p) { p.AutoCloseBrackets = true; });
    QuorvelModule::mPref = std::make_shared<PreferClass>();
    int runs = 0;
    bool stored = true;
    // Each run finds the stored switch, flips it and confirms.
    PreferWin::setShowModalSeam([&](PreferWin& shown) {
        ++runs;
        EXPECT_EQ(pref().AutoCloseBrackets, stored);
        EXPECT_EQ(shown.CheckBox5()->isChecked(), stored);
        EXPECT_FALSE(shown.mInited);
        shown.CheckBox5()->click();
        shown.CloseOkPb()->click();
    });
    EXPECT_TRUE(menus().Dispatch(QStringLiteral("EditPreferences")));
    stored = storedSettings().AutoCloseBrackets;
    EXPECT_FALSE(stored);
    document->testTool_Action(document->testTool()->settingTool);
    EXPECT_TRUE(storedSettings().AutoCloseBrackets);
    EXPECT_EQ(runs, 2);
}

// "Setting" reads the preferences file again: a FIFO that no program writes to, a link to an
// endless device or a file far past any real one (a sparse 100 GiB) is not read; the window opens
// at once on the defaults, and the file stays as it was after a Cancel, which reads it once more.
TEST_F(PreferWinTest, SettingOverAPreferencesFileThatIsNoPlainFileOrTooLongOpensOnTheDefaultsAndLeavesIt)
{
    EditorWin* const document = newDocument();
    constexpr qint64 huge = qint64(100) << 30;
    const struct {
        const char* what;
        bool (*make)(const QString&);
        bool (*stays)(const QString&);
    } cases[]{
        {"a FIFO", NotPlainFiles::makeFifo, NotPlainFiles::isFifo},
        {"a link to /dev/zero", NotPlainFiles::makeLinkToEndlessDevice, NotPlainFiles::isLinkToEndlessDevice},
        {"100 GiB", [](const QString& path) { return LargeFiles::makeSparse(path, huge, "TabWidth\t7\n"); },
         [](const QString& path) { return QFileInfo(path).size() == huge; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::remove(preferencesFile()));
        ASSERT_TRUE(c.make(preferencesFile()));
        int runs = 0;
        PreferWin::setShowModalSeam([&](PreferWin& shown) {
            ++runs;
            EXPECT_EQ(pref().TabWidth, 2);
            EXPECT_TRUE(shown.CheckBox4()->isChecked()) << "line numbers, on by default";
            shown.CloseCancelPB()->click();
        });
        {
            const Watchdog watchdog(std::string("Setting over ") + c.what);
            document->testTool_Action(document->testTool()->settingTool);
        }
        settle();
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(c.stays(preferencesFile()));
    }
}

TEST_F(PreferWinTest, EveryOpeningIsANewWindowAndNoneOpensWithoutARecord)
{
    open();
    PreferWin* const first = window;
    EXPECT_EQ(PreferWin::Instance(), first);
    first->CloseCancelPB()->click();
    open();
    EXPECT_NE(window.data(), first);
    window->close();
    settle();
    QuorvelModule::mPref.reset();
    EXPECT_THROW(PreferWin::Instance(), NilObjectException);
}

TEST_F(PreferWinTest, TheSyntaxColoursButtonShowsTheSharedDefinitionAndRehighlightsAfterAChange)
{
    EditorWin* const document = newDocument();
    document->TestField()->setText(U"Sub Main()\nPrint 1\nEnd Sub\n");
    ASSERT_TRUE(waitInEventLoop([&] { return !document->TestField()->HighLighterTaskBusy(); }));
    open();
    int shown = 0;
    bool change = false;
    SyntaxColors::setModalRunner([&](SyntaxColors& colors) {
        ++shown;
        EXPECT_EQ(colors.windowTitle(), TextConvert::toQString(QuorvelModule::gTbDef->Name()));
        QTreeWidgetItem* const row = colors.definitionColors()->topLevelItem(0);
        if (change && row) {
            row->setCheckState(SyntaxColors::boldColumn, Qt::Checked);
            colors.definitionColors_CellAction(row, SyntaxColors::boldColumn);
        }
    });
    window->btnSyntaxColors_Action();
    EXPECT_FALSE(document->TestField()->HighLighterTaskBusy());
    change = true;
    window->btnSyntaxColors_Action();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(document->TestField()->SyntaxDefinition(), QuorvelModule::gTbDef);
    EXPECT_TRUE(waitInEventLoop([&] { return !document->TestField()->HighLighterTaskBusy(); }));
}

} // namespace
