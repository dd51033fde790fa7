// A document window as it opens: the shared syntax definition and the editor preferences on its
// control, and files dropped on it or opened from its toolbar.

#include "tests/app/AppFixture.h"

#include "app/FileTypes1.h"
#include "app/PreferClass.h"
#include "app/vuveZIZED.h"
#include "docwindow/PictureButton.h"
#include "docwindow/TestToolbar.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Beep.h"
#include "platform/DefaultPageSetup.h"
#include "platform/PixelFont.h"
#include "platform/SystemColors.h"
#include "platform/Ticks.h"

#include <QDropEvent>
#include <QFontInfo>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Puts a loaded syntax definition into the shared QuorvelModule::gTbDef before each test, as
// opening windows take theirs from there. No preferences record is set here: a test either puts
// its own into QuorvelModule::mPref before opening a window or leaves it empty, so that the first
// window reads the file. The helpers then compare a window with such a record row by row, or hand
// files to a window as drops.
class EditorWinSetupTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        auto definition = std::make_shared<HighlightDefinition>();
        // A failed assertion in SetUp keeps the test body from running, so no test meets a
        // definition that did not load or lacks code blocks.
        ASSERT_TRUE(definition->LoadFromXml(TextConvert::toU32(QString::fromUtf8(vuveZIZED()))));
        ASSERT_TRUE(definition->SupportsCodeBlocks());
        QuorvelModule::gTbDef = definition;
    }
    void TearDown() override
    {
        // A test may install a tick source that refers to one of its local variables. When an
        // assertion ends that test early, its own reset is skipped, so the source is put back here
        // before the base class tears down.
        Ticks::resetSource();
        AppFixture::TearDown();
    }

    EditorWin* newWindow()
    {
        // The window is fetched as the frontmost one, so this relies on a new window coming to the
        // front.
        app().CreateNewWindow();
        return app().FrontmostEditorWin();
    }

    // Files dropped on the window as a file manager drops them.
    void drop(EditorWin* target, const QList<QUrl>& urls)
    {
        // The events keep only a pointer to this data. It can live on the stack because sendEvent
        // delivers at once and returns after the handler has run.
        QMimeData data;
        data.setUrls(urls);
        // Qt sends a drop to the widget that took the drag's entry.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        settle();
    }

    // Every setting away from its default and from the control's design value.
    static std::shared_ptr<PreferClass> unusualPreferences()
    {
        auto pref = std::make_shared<PreferClass>();
        pref->TextSize = 14;
        // Differs from TextSize on purpose: the control has to show 14 for its line numbers, and a
        // 9 there would mean this field had been applied. LineNumbersTextFont plays the same part
        // for the font.
        pref->LineNumbersTextSize = 9;
        pref->TextFont = QStringLiteral("DejaVu Sans Mono");
        pref->LineNumbersTextFont = QStringLiteral("DejaVu Serif");
        pref->BorderColor = 0x010203;
        pref->Border = false;
        pref->BackColor = 0xFAFAF0;
        pref->CaretColor = 0x0000FF;
        pref->DisplayDirtyLines = false;
        pref->DirtyLinesColor = 0x00FF00;
        pref->TextColor = 0x202020;
        pref->LineNumbersColor = 0x303030;
        pref->GutterBackgroundColor = 0x404040;
        pref->GutterSeparationLineColor = 0x505050;
        pref->TextSelectionColor = 0x606060;
        pref->leftMarginOffset = 9;
        pref->TabWidth = 5;
        pref->ThickInsertionPoint = false;
        pref->HighlightMatchingBrackets = false;
        pref->HighlightMatchingBracketsMode = 0;
        pref->BracketHighlightColor = 0x707070;
        pref->AutoCloseBrackets = true;
        pref->DisplayRightMarginMarker = true;
        // Not 0, so the marker is expected at exactly this pixel and not at the default page's
        // width.
        pref->RightMarginAtPixel = 321;
        pref->EnableLineFoldings = false;
        pref->DisplayInvisibleCharacters = true;
        pref->DisplayLineNumbers = false;
        pref->AutoIndentNewLines = false;
        pref->IndentVisually = true;
        pref->KeepEntireTextIndented = true;
        pref->EnableAutocomplete = false;
        pref->AutoCompleteAppliesStandardCase = false;
        // This setting, ClearHighlightedRangesOnTextChange and HighlightBlocksOnMouseOverGutter
        // are changed only to show that a window ignores them; applied() expects 150, false and
        // true whatever the record holds.
        pref->RightScrollMargin = 40;
        pref->ClearHighlightedRangesOnTextChange = true;
        pref->HighlightBlocksOnMouseOverGutter = false;
        return pref;
    }

    // One comparison. QVariant lets numbers, flags and font names share a single table, and the
    // label names the setting when a row fails.
    struct Row {
        const char* what;
        QVariant expected;
        QVariant actual;
    };

    // What the control and the result list show, against what the record asks for.
    static std::vector<Row> applied(EditorWin& window, const PreferClass& p)
    {
        // The values are read while the table is built, so the rows are a snapshot: call this
        // again after each change to the window or the record.
        CodeEditor& f = *window.TestField();
        // The list's font is compared by pixel size, and by the family that PixelFont makes from
        // the requested name, since the font system may substitute another family for it.
        const QFont list = window.mlb()->font();
        return {
            {"TextSize", p.TextSize, f.TextSize()},
            {"line numbers take TextSize", p.TextSize, f.LineNumbersTextSize()},
            {"result list's size", p.TextSize, list.pixelSize()},
            {"TextFont", p.TextFont, f.TextFont()},
            {"line numbers take TextFont", p.TextFont, f.LineNumbersTextFont()},
            {"result list's font", PixelFont::make(p.TextFont, p.TextSize).family(), list.family()},
            {"BorderColor", p.BorderColor, f.BorderColor()},
            {"Border", p.Border, f.Border()},
            {"BackColor", p.BackColor, f.BackColor()},
            {"CaretColor", p.CaretColor, f.CaretColor()},
            {"DisplayDirtyLines", p.DisplayDirtyLines, f.DisplayDirtyLines()},
            {"DirtyLinesColor", p.DirtyLinesColor, f.DirtyLinesColor()},
            {"TextColor", p.TextColor, f.TextColor()},
            {"LineNumbersColor", p.LineNumbersColor, f.LineNumbersColor()},
            {"GutterBackgroundColor", p.GutterBackgroundColor, f.GutterBackgroundColor()},
            {"GutterSeparationLineColor", p.GutterSeparationLineColor, f.GutterSeparationLineColor()},
            {"TextSelectionColor", p.TextSelectionColor, f.TextSelectionColor()},
            {"leftMarginOffset", p.leftMarginOffset, f.LeftMarginOffset()},
            {"TabWidth", p.TabWidth, f.TabWidth()},
            {"ThickInsertionPoint", p.ThickInsertionPoint, f.ThickInsertionPoint()},
            {"HighlightMatchingBrackets", p.HighlightMatchingBrackets, f.HighlightMatchingBrackets},
            {"HighlightMatchingBracketsMode", p.HighlightMatchingBracketsMode, f.HighlightMatchingBracketsMode},
            {"BracketHighlightColor", p.BracketHighlightColor, f.BracketHighlightColor},
            {"AutoCloseBrackets", p.AutoCloseBrackets, f.AutoCloseBrackets},
            {"DisplayRightMarginMarker", p.DisplayRightMarginMarker, f.DisplayRightMarginMarker()},
            // 0 stands for the default page's width.
            {"RightMarginAtPixel", p.RightMarginAtPixel ? p.RightMarginAtPixel : DefaultPageSetup::pageWidth(),
             f.RightMarginAtPixel()},
            {"EnableLineFoldings", p.EnableLineFoldings, f.EnableLineFoldings()},
            {"DisplayInvisibleCharacters", p.DisplayInvisibleCharacters, f.DisplayInvisibleCharacters()},
            {"DisplayLineNumbers", p.DisplayLineNumbers, f.DisplayLineNumbers()},
            {"AutoIndentNewLines", p.AutoIndentNewLines, f.AutoIndentNewLines},
            {"IndentVisually", p.IndentVisually, f.IndentVisually()},
            {"KeepEntireTextIndented", p.KeepEntireTextIndented, f.KeepEntireTextIndented()},
            {"EnableAutocomplete", p.EnableAutocomplete, f.EnableAutocomplete},
            {"AutoCompleteAppliesStandardCase", p.AutoCompleteAppliesStandardCase, f.AutocompleteAppliesStandardCase},
            // Not preferences of a document window: the design values stay.
            {"RightScrollMargin stays", 150, f.RightScrollMargin},
            {"ClearHighlightedRangesOnTextChange stays", false, f.ClearHighlightedRangesOnTextChange},
            {"HighlightBlocksOnMouseOverGutter stays", true, f.HighlightBlocksOnMouseOverGutter},
        };
    }

    static void expectApplied(EditorWin& window, const PreferClass& pref, const char* when)
    {
        // The check does not stop at the first mismatch, so one run reports every setting that
        // went wrong, with the stage it went wrong at.
        for (const Row& row : applied(window, pref))
            EXPECT_EQ(row.actual, row.expected) << when << ": " << row.what;
    }
};

TEST_F(EditorWinSetupTest, AnOpeningWindowAppliesEveryEditorPreference)
{
    // Set before the window opens, so opening finds a record in place and applies this one.
    QuorvelModule::mPref = unusualPreferences();
    EditorWin* const window = newWindow();
    expectApplied(*window, *QuorvelModule::mPref, "opened");
    EXPECT_EQ(window->TestField()->SyntaxDefinition(), QuorvelModule::gTbDef);
    // Opening is no edit, although indenting visually re-indented the text.
    EXPECT_FALSE(window->TestField()->CanUndo());
    // A window marked as modified at this point would ask about saving before anything had been
    // typed.
    EXPECT_FALSE(window->isWindowModified());

    // Mended on the way: black selection, a tab width below 1.
    auto mended = std::make_shared<PreferClass>();
    // Both values are ones the control must not show as given: the black selection becomes the
    // system's highlight colour, and a tab width of 0 becomes 1.
    mended->TextSelectionColor = 0x000000;
    mended->TabWidth = 0;
    QuorvelModule::mPref = mended;
    // The window is already open, so the new record reaches the control only through this call.
    window->InitEditor();
    EXPECT_EQ(window->TestField()->TextSelectionColor(), SystemColors::highlightColor());
    EXPECT_EQ(window->TestField()->TabWidth(), 1);
}

TEST_F(EditorWinSetupTest, InitEditorAppliesTheRecordAsItIsNowAndLeavesTheDocumentAlone)
{
    QuorvelModule::mPref = std::make_shared<PreferClass>();
    EditorWin* const window = newWindow();
    CodeEditor& field = *window->TestField();
    expectApplied(*window, *QuorvelModule::mPref, "defaults");
    field.setText(U"Sub A()\nPrint 1\nEnd Sub\n");
    // "Sub A()" and its line break take 8 characters, so offset 8 is the start of the second line,
    // which becomes "xPrint 1". The edit leaves something to undo.
    field.setSelStart(8);
    field.setSelText(U"x");
    // Selects the three characters "b A" from offset 2, a position and a length that a reset to
    // the start or the end would not reproduce.
    field.setSelStart(2);
    field.setSelLength(3);
    // Taken after the edit, so the inserted "x" has to survive the second InitEditor too.
    const std::u32string text = field.Text();
    const auto definition = field.SyntaxDefinition();

    // A new object replaces the old record, so InitEditor has to look at mPref again and not at
    // what it used when the window opened. The record also turns on visual indenting, which must
    // leave the text as it is.
    QuorvelModule::mPref = unusualPreferences();
    window->InitEditor();
    expectApplied(*window, *QuorvelModule::mPref, "again");
    EXPECT_EQ(field.Text(), text);
    EXPECT_EQ(field.SelStart(), 2);
    EXPECT_EQ(field.SelLength(), 3);
    // Applying preferences must not empty the undo history, or the user could no longer take back
    // the earlier edit.
    EXPECT_TRUE(field.CanUndo());
    EXPECT_EQ(field.SyntaxDefinition(), definition);
}

TEST_F(EditorWinSetupTest, TheFirstWindowReadsThePreferencesFileAndLaterOnesShareTheRecord)
{
    // A separate record that reaches the windows only by way of the file; it is never put into
    // mPref.
    PreferClass stored;
    stored.TextSize = 17;
    stored.TabWidth = 0;
    ASSERT_TRUE(stored.PreferWrite());
    // The test needs an empty mPref here, because a record already in place would keep the first
    // window from reading the file.
    ASSERT_FALSE(QuorvelModule::mPref);

    EditorWin* const first = newWindow();
    ASSERT_TRUE(QuorvelModule::mPref);
    // Holding a second reference keeps the first record alive, so a replacement could not turn up
    // at the same address and pass for it.
    const std::shared_ptr<PreferClass> record = QuorvelModule::mPref;
    EXPECT_EQ(first->TestField()->TextSize(), 17);
    // The 0 in the file is raised to 1, as it is for a record set in memory.
    EXPECT_EQ(first->TestField()->TabWidth(), 1);

    // The file now says 19 while the shared record still says 17, so the size of the second window
    // tells which of the two it used.
    stored.TextSize = 19;
    ASSERT_TRUE(stored.PreferWrite());
    EditorWin* const second = newWindow();
    EXPECT_EQ(QuorvelModule::mPref, record);
    EXPECT_EQ(second->TestField()->TextSize(), 17);
}

TEST_F(EditorWinSetupTest, DroppedDocumentsFillAnEmptyWindowThenNewOnesAndAnOpenOneOnlyBeeps)
{
    EditorWin* const window = newWindow();
    const QString first = file(QStringLiteral("first.bas"), "Print 1\n");
    const QString second = file(QStringLiteral("second.TXT"), "Print 2\n");
    const QString picture = file(QStringLiteral("picture.png"), "not a document");
    // Of the four, the picture and the web address are skipped. first.bas goes into the empty
    // window and second.TXT, with its extension in capitals, gets a new one, which makes two
    // windows.
    drop(window, {QUrl::fromLocalFile(first), QUrl::fromLocalFile(picture), QUrl(QStringLiteral("https://example.invalid/x.bas")),
                  QUrl::fromLocalFile(second)});
    EXPECT_EQ(textOf(window), U"Print 1\n");
    EXPECT_EQ(window->Title(), QStringLiteral("first.bas"));
    ASSERT_EQ(App::EditorWindows().size(), 2);
    EditorWin* const other = windowTitled(QStringLiteral("second.TXT"));
    ASSERT_TRUE(other);
    EXPECT_EQ(textOf(other), U"Print 2\n");

    // A document another window holds only beeps.
    const int beeps = Beep::count();
    // The drop lands on the window that holds second.TXT while the other one holds first.bas.
    // Neither the text here nor the number of windows may change.
    drop(other, {QUrl::fromLocalFile(first)});
    EXPECT_EQ(Beep::count(), beeps + 1);
    EXPECT_EQ(App::EditorWindows().size(), 2);
    EXPECT_EQ(textOf(other), U"Print 2\n");
}

TEST_F(EditorWinSetupTest, OnlyAWindowWithNothingToLoseTakesAFileFromItsToolbarOrADrop)
{
    // A document the user emptied by editing is changed work: closing it would ask, so a file
    // opened from it or dropped on it gets a window of its own and the emptied one keeps its undo.
    struct Case {
        // A way of handing a file to a window. Both ways go through the same steps below, so they
        // have to follow the same rule.
        const char* what;
        std::function<void(EditorWin*, const QString&)> give;
    };
    const std::vector<Case> cases{
        {"the toolbar's Open",
         [this](EditorWin* window, const QString& path) {
             // The answer has to be in place before the action runs, because the file dialog is
             // answered during it.
             dialogAnswer = path;
             window->testTool_Action(window->testTool()->openTool);
         }},
        {"a drop", [this](EditorWin* window, const QString& path) { drop(window, {QUrl::fromLocalFile(path)}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString a = file(QStringLiteral("a.bas"), "Print 1\n");
        const QString b = file(QStringLiteral("b.bas"), "Print 2\n");
        app().Event_OpenDocument(a);
        EditorWin* const emptied = windowTitled(QStringLiteral("a.bas"));
        ASSERT_TRUE(emptied);
        CodeEditor* const field = emptied->TestField();
        // The tick source reads this variable by reference, so adding to it moves time forward
        // without waiting. It lives for one round only, which is why the source is reset before
        // the round ends.
        std::int64_t clock = 1000;
        Ticks::setSource([&clock] { return clock; });
        // The caret goes behind "Print 1\n". Return and the typing then make the text "Print
        // 1\n\nPrint 42", which a single Undo has to bring back after the deletion.
        field->setSelStart(field->TextLength());
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("Print 42"));
        // A pause: the deletion is an undo step of its own, not the typing's.
        clock += Ticks::perSecond;
        field->SelectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        // These two checks establish the case under test: the text is empty, yet it differs from
        // what was saved.
        ASSERT_EQ(textOf(emptied), U"");
        ASSERT_TRUE(emptied->TextDiffersFromSaved());

        c.give(emptied, b);
        EditorWin* const opened = windowTitled(QStringLiteral("b.bas"));
        ASSERT_TRUE(opened);
        EXPECT_NE(opened, emptied);
        EXPECT_EQ(textOf(opened), U"Print 2\n");
        EXPECT_EQ(App::EditorWindows().size(), 2);
        EXPECT_EQ(emptied->Title(), QStringLiteral("a.bas"));
        EXPECT_EQ(emptied->mFile, a);
        EXPECT_TRUE(emptied->isWindowModified());
        // One step is enough only because the clock moved on before the deletion; joined to the
        // typing, it would have taken that back as well.
        field->Undo();
        EXPECT_EQ(textOf(emptied), U"Print 1\n\nPrint 42");
        Ticks::resetSource();

        // A fresh untitled window has nothing to lose and still takes the file itself.
        delete opened;
        settle();
        EditorWin* const fresh = newWindow();
        c.give(fresh, b);
        EXPECT_EQ(textOf(fresh), U"Print 2\n");
        EXPECT_EQ(fresh->Title(), QStringLiteral("b.bas"));
        // The emptied window and the fresh one; a third would mean the file had not gone into the
        // fresh window.
        EXPECT_EQ(App::EditorWindows().size(), 2);

        // Deleting a window sends it no close event, so the changed document raises no question.
        // The next round reuses the names a.bas and b.bas and needs them closed.
        for (EditorWin* window : allDocumentWindows())
            delete window;
        settle();
    }
}

TEST_F(EditorWinSetupTest, TheBackAndForwardButtonsStayCentredAsTheWindowChangesWidth)
{
    // The window opens with the buttons where the design put them; each resize centres them.
    EditorWin* const window = newWindow();
    // The widths are those of the content area. The back button belongs 18 pixels left of the
    // middle and the forward button 2 pixels right of it: for 800 the middle is 400, which gives
    // 382 and 402. The widths shrink and then grow, so both directions are covered.
    const struct {
        int width;
        int back;
        int forward;
    } cases[] = {{800, 382, 402}, {616, 290, 310}, {1000, 482, 502}};
    for (const auto& c : cases) {
        // The content can be narrower than the window, so each attempt corrects the window by what
        // the content still lacks. If the content is 790 wide and 800 is wanted, the window grows
        // by 10.
        for (int attempt = 0; attempt < 4 && window->content()->width() != c.width; ++attempt) {
            window->resize(window->width() + c.width - window->content()->width(), window->height());
            settle();
        }
        // The expected positions hold for this exact width only, so the test ends here if the
        // attempts did not reach it.
        ASSERT_EQ(window->content()->width(), c.width);
        EXPECT_EQ(window->NaviBtn(0)->x(), c.back) << c.width;
        EXPECT_EQ(window->NaviBtn(1)->x(), c.forward) << c.width;
    }
}

} // namespace
