/*
 * Drives the editor control through opening and closing, focus tracking, assignment of a whole
 * text, setters, statistics and redraw requests. Most tests work on the fixture's editor, which is
 * not yet open: its defaults are missing and its repaints are held back until it is shown, opened
 * by a direct event call or redrawn by force. Where the order of events matters, the fixture's log
 * is bound to the control and its entries are compared as one list. The focus test builds its own
 * window with two controls, because the current field is shared by all controls.
 */
#include "../EditorFixture.h"

#include "platform/DefaultPageSetup.h"
#include "platform/PixelFont.h"
#include "platform/SystemColors.h"
#include "textmodel/CharSelection.h"
#include "textmodel/CharSelectionManager.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTest>
#include <QVBoxLayout>

namespace {
class CodeEditorTest : public EditorFixture {};

// Line feeds go between lines only, so a count of 3 gives "x\nx\nx", which is exactly three lines
// without an empty one at the end.
std::u32string linesOf(int count)
{
    std::u32string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += U'\n';
        text += U"x";
    }
    return text;
}
} // namespace

TEST_F(CodeEditorTest, OpenFillsInTheDefaultsAfterTheOwnersHandler)
{
    // Before opening, the font name is empty and the size is 0; opening fills in only what is
    // still missing afterwards.
    EXPECT_TRUE(editor->TextFont().isEmpty());
    EXPECT_EQ(editor->TextSize(), 0);
    EXPECT_EQ(editor->TextSelectionColor(), 0x000000u);
    EXPECT_TRUE(editor->IgnoreRepaint());
    EXPECT_EQ(editor->CaretLine() + editor->CaretPos() + editor->SelStart() + editor->SelLength(), 0);

    // The start value differs from an empty string, so finding it empty later proves that the
    // handler ran and saw the font before the default was filled in.
    QString fontSeenByOwner = QStringLiteral("unset");
    editor->events.Open = [&](CodeEditor& control) {
        fontSeenByOwner = control.TextFont();
        control.setTextSize(20);
    };
    editor->Event_Open();
    EXPECT_TRUE(fontSeenByOwner.isEmpty());
    EXPECT_EQ(editor->TextFont(), QStringLiteral("System"));
    EXPECT_EQ(editor->TextSize(), 20); // the owner's choice stands
    EXPECT_EQ(editor->TextSelectionColor(), SystemColors::highlightColor());
    EXPECT_FALSE(editor->IgnoreRepaint());
    EXPECT_EQ(editor->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(editor->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(editor->acceptDrops());
}

TEST_F(CodeEditorTest, TheFirstShowOpensTheControlOnceAndCloseReleasesItLast)
{
    // Bound before the first show, so the log would also catch a second Open from the show that
    // follows the hide.
    log.bindTo(*editor);
    editor->resize(200, 100);
    editor->show();
    editor->hide();
    editor->show();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Open"}));

    editor->setText(U"a\nb");
    // Holding the table here keeps its address valid and in use after the control lets go of it.
    // The registration can then still be looked up, and the new table at the end cannot reuse the
    // same address.
    const std::shared_ptr<LineManager> table = editor->private_lines();
    ASSERT_TRUE(MessageCenter::isRegistered(Variant::reference(table.get())));
    log.clear();
    // The handler checks the registration while the event is running, which a check after the call
    // could not tell apart from a later release. The logged entry proves that the handler was
    // reached.
    editor->events.Close = [&](CodeEditor&) {
        log.add("Close");
        EXPECT_FALSE(MessageCenter::isRegistered(Variant::reference(table.get()))) << "released before the event";
    };
    editor->Event_Close();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Close"}));
    // The text and its history stay; a later use of the lines makes a new, empty table.
    EXPECT_EQ(editor->Text(), U"a\nb");
    EXPECT_NE(editor->private_lines(), table);
}

TEST_F(CodeEditorTest, CurrentFocusedFieldFollowsTheFocusAndIsClearedOnlyByItsOwnClose)
{
    // The layout hands both controls to the window, which deletes them when it goes out of scope.
    // A window has to be active before its children can receive the focus, hence the wait before
    // the first setFocus.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new TestCodeEditor;
    auto* second = new TestCodeEditor;
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    first->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CodeEditor::CurrentFocusedField() == first; }));
    second->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CodeEditor::CurrentFocusedField() == second; }));
    second->clearFocus(); // losing the focus does not clear it
    // Gives the event loop a turn, so that the loss of focus has been handled before the field is
    // checked.
    QTest::qWait(1);
    EXPECT_EQ(CodeEditor::CurrentFocusedField(), second);

    // The first control is no longer the current field, so closing it must leave the pointer to
    // the second alone. Only the close of the second clears it.
    first->Event_Close();
    EXPECT_EQ(CodeEditor::CurrentFocusedField(), second);
    second->Event_Close();
    EXPECT_EQ(CodeEditor::CurrentFocusedField(), nullptr);
}

TEST_F(CodeEditorTest, AControlDestroyedWithoutCloseLeavesNothingRegistered)
{
    editor->setText(U"one\ntwo");
    // Calling the handler directly makes this control the current field without a shown window, so
    // the destructor has a shared pointer to clear as well as a registration.
    editor->Event_GotFocus();
    // Keeps the table alive beyond the control, so its address can still be looked up after the
    // reset.
    const std::shared_ptr<LineManager> table = editor->private_lines();
    ASSERT_TRUE(MessageCenter::isRegistered(Variant::reference(table.get())));
    bool closeRaised = false;
    editor->events.Close = [&](CodeEditor&) { closeRaised = true; };

    editor.reset();
    EXPECT_FALSE(MessageCenter::isRegistered(Variant::reference(table.get())));
    EXPECT_EQ(CodeEditor::CurrentFocusedField(), nullptr);
    EXPECT_FALSE(closeRaised);
}

TEST_F(CodeEditorTest, TextAndSelTextReadBackWhatWasAssignedWhateverItsLineEndings)
{
    EXPECT_EQ(editor->Text(), U"");
    EXPECT_EQ(editor->TextLength(), 0);
    EXPECT_EQ(editor->SelText(), U"");
    // Start and length are what the setters are given; they may reach beyond the text, and the
    // selected text shows what is left of them.
    struct Case {
        std::u32string text;
        int start;
        int length;
        std::u32string selected;
    };
    // Offsets count each character of an ending: in "ab\r\ncd", start 1 and length 4 cover b, CR,
    // LF and c. In "ab\ncd\n", of 6 characters, start 3 leaves only 3 of the 9 asked for.
    const Case cases[] = {
        {U"", 1, 3, U""},
        {U"ab\rcd", 1, 3, U"b\rc"},
        {U"ab\ncd\n", 3, 9, U"cd\n"},
        {U"ab\r\ncd", 1, 4, U"b\r\nc"},
        {U"\r\n\r\n", 2, 2, U"\r\n"},
    };
    for (const Case& c : cases) {
        editor->setText(c.text);
        EXPECT_EQ(editor->Text(), c.text);
        EXPECT_EQ(editor->TextLength(), static_cast<int>(c.text.size()));
        editor->setSelStart(c.start);
        editor->setSelLength(c.length);
        EXPECT_EQ(editor->SelText(), c.selected) << EventLog::show(c.text);
    }
}

TEST_F(CodeEditorTest, AssigningTextReportsTheOldCaretThenTheNewLinesAndKeepsHighlightedRanges)
{
    editor->setText(U"abc\ndef");
    editor->setSelStart(5);
    editor->HighlightedRanges()->AddSelection(std::make_shared<CharSelection>(0, 2, 0, 0, 0xFF0000));
    log.bindTo(*editor);

    editor->setText(U"1\n2\n3");
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"SelChanged 1 0 0", "LineCountChanged 3", "TextChanged"}));
    EXPECT_EQ(editor->HighlightedRanges()->SelectionCount(), 1);
    EXPECT_TRUE(editor->fullRefresh);

    log.clear(); // the selection is already empty at 0: no SelChanged
    editor->setText(U"x");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"LineCountChanged 1", "TextChanged"}));
}

TEST_F(CodeEditorTest, TextsOfMoreThan15000LinesSwitchFoldingOffUntilASmallerTextComes)
{
    // The steps run in order on one control, and each starts from the state the previous one left.
    // Without setFoldingBefore, the folding value before the step is not applied. The setting is
    // kept apart from the folding in effect, so the two can differ after a large text.
    struct Step {
        const char* what;
        bool setFoldingBefore;
        bool foldingBefore;
        int lineCount;
        bool foldingAfter;
        bool settingAfter;
    };
    // Traced: the second step asks for folding, and 15001 lines turn it off while the setting
    // stays true. The third step then gets it back with 15000 lines and no call to the setter. In
    // the last step both are off, and three lines turn both on.
    const Step steps[] = {
        {"a large text while folding is off leaves it off", true, false, 15001, false, false},
        {"a large text switches folding off", true, true, 15001, false, true},
        {"exactly 15000 lines switch it on again", false, false, 15000, true, true},
        {"switched off by hand, a small text switches it on", true, false, 3, true, true},
    };
    for (const Step& step : steps) {
        if (step.setFoldingBefore)
            editor->setEnableLineFoldings(step.foldingBefore);
        editor->setText(linesOf(step.lineCount));
        ASSERT_EQ(editor->LineCount(), step.lineCount);
        EXPECT_EQ(editor->EnableLineFoldings(), step.foldingAfter) << step.what;
        EXPECT_EQ(editor->enableLineFoldingSetting, step.settingAfter) << step.what;
    }
}

TEST_F(CodeEditorTest, SettersThatRefuseOrReplaceValues)
{
    // Widths below 1 become 1, and the line table must follow each change, since it keeps a width
    // of its own.
    editor->setTabWidth(0);
    EXPECT_EQ(editor->TabWidth(), 1);
    editor->setTabWidth(-3);
    EXPECT_EQ(editor->TabWidth(), 1);
    EXPECT_EQ(editor->private_lines()->TabWidth(), 1);
    editor->setTabWidth(8);
    EXPECT_EQ(editor->private_lines()->TabWidth(), 8);

    // Black counts as no choice and is replaced by the system's highlight colour, as on opening.
    editor->setTextSelectionColor(0x000000);
    EXPECT_EQ(editor->TextSelectionColor(), SystemColors::highlightColor());

    editor->setTextFont(QStringLiteral("Courier"));
    // The height set by hand serves as a marker: measuring the font again would replace it.
    // Reading 18 after the second name shows that names differing only in case count as the same
    // font.
    editor->setTextHeight(17);
    editor->setTextFont(QStringLiteral("COURIER")); // the same font: nothing happens
    EXPECT_EQ(editor->TextFont(), QStringLiteral("Courier"));
    EXPECT_EQ(editor->TextHeight(), 18); // the stored font height + 1
    editor->setTextFont(QStringLiteral("Mono"));
    // Measured with the same font maker and size as the control; the fraction is cut off before 1
    // is added.
    const QFontMetricsF mono(PixelFont::make(QStringLiteral("Mono"), editor->TextSize()));
    EXPECT_EQ(editor->TextHeight(), static_cast<int>(mono.height()) + 1); // measured again

    // The page width comes from the platform's page setup, so it is only checked to be plausible.
    // It serves as the right margin until one is set.
    const int pageWidth = DefaultPageSetup::pageWidth();
    EXPECT_GT(pageWidth, 500);
    EXPECT_EQ(editor->RightMarginAtPixel(), pageWidth);
    editor->setRightMarginAtPixel(300);
    EXPECT_EQ(editor->RightMarginAtPixel(), 300);
}

TEST_F(CodeEditorTest, StatsReportTheBufferAndTheSelection)
{
    editor->setText(U"hello world");
    editor->setSelStart(2);
    editor->setSelLength(3);
    // Only the start and the end are compared, as the part between is not fixed here. With a
    // selection from 2 of length 3, the caret is reported at its start, 2.
    const QString stats = editor->Stats();
    EXPECT_TRUE(stats.startsWith(QStringLiteral("buffer physical:"))) << stats.toStdString();
    EXPECT_TRUE(stats.endsWith(QStringLiteral("\nLast keydown (ms): 0, last redraw (ms): 0 Sel start: 2, Sel length: 3, "
                                              "CaretPos:2")))
        << stats.toStdString();
}

TEST_F(CodeEditorTest, RedrawRequestsAreDroppedDuringABatchUnlessForced)
{
    // The number is recorded as given, even where no line has it, and a full refresh is requested
    // as well.
    editor->InvalidateLine(-7);
    EXPECT_TRUE(editor->fullRefresh);
    EXPECT_EQ(editor->invalidLines().count(-7), 1u);

    ASSERT_TRUE(editor->IgnoreRepaint()); // a control not yet open
    // An unforced request leaves the batch flag standing; a forced one ends the batch by clearing
    // it.
    editor->Redraw(false);
    EXPECT_TRUE(editor->IgnoreRepaint());
    editor->Redraw(true);
    EXPECT_FALSE(editor->IgnoreRepaint());
}
