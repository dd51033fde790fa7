/*
 * Drives the syntax colours window through real mouse clicks and checks three results: the shared
 * definition, the picture and height of the list, and what show() answers. A test builds a
 * definition from text or from the fixture file, hands it to run(), and acts on the open window
 * inside the callback. The chooser, the alert and the modal run are process-wide hooks that SetUp
 * and run() install and TearDown removes, together with the global definition and file path. The
 * save tests at the end run themselves again in a restricted child process, so they have a branch
 * for the child ahead of their setup.
 */
#include "dialogs/SyntaxColors.h"

#include "app/MenuBar1.h"
#include "app/QuorvelModule.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Beep.h"
#include "platform/Exceptions.h"
#include "platform/SimpleMessageBox.h"
#include "platform/TextConvert.h"
#include "tests/platform/RestrictedRun.h"
#include "tests/platform/WaitInEventLoop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// QUORVEL_SOURCE_DIR must be a string literal supplied by the build, as it is joined to the path
// at compile time. Tests that save use a copy or another path, so the fixture itself stays as it
// is.
const QString fixturePath = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/dialogs/fixtures/syntax-colors.xml");

// LoadFromXml takes either a file path as a QString or the XML itself as UTF-32, so the conversion
// is what selects the reading of text. Passing xml unconverted would treat the markup as a file
// name.
std::shared_ptr<HighlightDefinition> definitionFromText(const QString& xml)
{
    auto definition = std::make_shared<HighlightDefinition>();
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. After a failed load the test goes on with whatever the definition
    // then holds.
    EXPECT_TRUE(definition->LoadFromXml(TextConvert::toU32(xml)));
    return definition;
}

// A definition of the given top-level contexts (no sub-contexts), with or without placeholders.
std::shared_ptr<HighlightDefinition> flatDefinition(const QStringList& names, bool placeholders)
{
    // Each name goes unescaped into both an attribute and a regular expression, so callers must
    // pass plain words without XML or regex special characters. The single arg() call fills both
    // places, since it replaces every occurrence of %1.
    QString xml = QStringLiteral("<highlightDefinition version=\"1.3\"><name>Flat</name>");
    // Once the XML entities are resolved the pattern is <#([^#]*)#>, so text such as <#name#> is a
    // placeholder.
    if (placeholders)
        xml += QStringLiteral("<placeholders highlightColor=\"#112233\">&lt;#([^#]*)#&gt;</placeholders>");
    xml += QStringLiteral("<contexts defaultColor=\"#000000\" caseSensitive=\"no\">");
    for (const QString& name : names)
        xml += QStringLiteral("<highlightContext name=\"%1\" highlightColor=\"#00FF00\"><entryRegEx>%1</entryRegEx>"
                              "</highlightContext>")
                   .arg(name);
    xml += QStringLiteral("</contexts></highlightDefinition>");
    return definitionFromText(xml);
}

std::shared_ptr<HighlightDefinition> fixtureDefinition()
{
    auto definition = std::make_shared<HighlightDefinition>();
    EXPECT_TRUE(definition->LoadFromXml(fixturePath));
    return definition;
}

// Searches all levels and gives the first row with exactly this name, or null. Names should
// therefore be unique within a definition, and a caller that cannot be sure of the row checks the
// result.
QTreeWidgetItem* findRow(QTreeWidget& list, const QString& name)
{
    const auto found = list.findItems(name, Qt::MatchExactly | Qt::MatchRecursive, SyntaxColors::nameColumn);
    return found.isEmpty() ? nullptr : found.front();
}

// The names of the rows the list shows, in order, children indented by two spaces per level.
QStringList shownRows(QTreeWidget& list)
{
    QStringList rows;
    // A lambda that calls itself needs a type known before its initialiser, hence std::function
    // and the capture by reference. With the fixture, Deep is at depth 2 and comes out with four
    // leading spaces, which is how the expected lists spell it.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* row, int depth) {
        rows << QString(depth * 2, QLatin1Char(' ')) + row->text(SyntaxColors::nameColumn);
        if (row->isExpanded())
            for (int i = 0; i < row->childCount(); ++i)
                walk(row->child(i), depth + 1);
    };
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        walk(list.topLevelItem(i), 0);
    return rows;
}

} // namespace

// Every test runs the window through the modal seam: the window is shown, the test acts on it
// inside the runner, and show() answers once the runner returns. The chooser and the alert are
// answered by the test; the shared definition is the one shown, as the preferences window passes.
class SyntaxColorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSavedDefinition = QuorvelModule::gTbDef;
        mSavedXml = QuorvelModule::gTbXml;
        // With no file known, a Save has nowhere to write, so a test writes only to a path that it
        // has set itself.
        QuorvelModule::gTbXml.clear();
        SimpleMessageBox::setHandler([this](const QString& text) { alerts << text; });
        // The answer is read when the chooser is called, not when it is installed, so a test can
        // change chooserAnswer between two clicks. Each call is recorded before it is answered,
        // which makes cancelled calls count too.
        SyntaxColors::setColorChooser([this](const QColor& initial, const QString& prompt) {
            chooserCalls.push_back({initial, prompt});
            return chooserAnswer;
        });
    }

    void TearDown() override
    {
        // The handlers capture this fixture, and the runner also refers to locals of the last
        // run(). They have to go before the fixture does, or a later test could call into
        // destroyed objects.
        SyntaxColors::setModalRunner({});
        SyntaxColors::setColorChooser({});
        SimpleMessageBox::setHandler({});
        // A window that was already destroyed has left a null QPointer behind, and deleting null
        // does nothing, so no window is deleted twice.
        for (const QPointer<EditorWin>& document : documents)
            delete document.data();
        QuorvelModule::gTbDef = mSavedDefinition;
        QuorvelModule::gTbXml = mSavedXml;
        MenuBar1::Release();
    }

    // Shows a new window with the definition; act runs while it is open.
    bool run(const std::shared_ptr<HighlightDefinition>& definition, const std::function<void(SyntaxColors&)>& act)
    {
        QuorvelModule::gTbDef = definition;
        SyntaxColors window;
        // The runner holds act by reference and is valid only during this call. The next run()
        // replaces it, and TearDown removes the last one.
        SyntaxColors::setModalRunner([&](SyntaxColors& shown) {
            // Qualified to reach QDialog's plain show(). The class's own show(definition) is the
            // modal call that is at this moment executing the runner.
            shown.QDialog::show();
            QApplication::processEvents();
            act(shown);
        });
        return window.show(definition);
    }

    // Clicks the middle of a cell of the row, as a user would.
    static void clickCell(SyntaxColors& window, QTreeWidgetItem* row, int column)
    {
        QTreeWidget& list = *window.definitionColors();
        const QRect cell = list.visualItemRect(row);
        const int left = list.header()->sectionViewportPosition(column);
        const QPoint middle(left + list.header()->sectionSize(column) / 2, cell.center().y());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, middle);
        QApplication::processEvents();
    }

    // The list's picture, and where a cell of a row starts in it.
    static QImage listImage(SyntaxColors& window)
    {
        // The picture covers the viewport only, so its origin is the one cellOrigin() measures
        // from. Pixel offsets match list coordinates as long as the device pixel ratio is 1.
        return window.definitionColors()->viewport()->grab().toImage();
    }
    static QPoint cellOrigin(SyntaxColors& window, QTreeWidgetItem* row, int column)
    {
        QTreeWidget& list = *window.definitionColors();
        return {list.header()->sectionViewportPosition(column), list.visualItemRect(row).top()};
    }

    // The caller gets a plain pointer and must not delete it carelessly: the window stays open
    // until TearDown, so later changes in the same test reach it as well.
    EditorWin* openDocument()
    {
        auto* const document = new EditorWin();
        document->show();
        QApplication::processEvents();
        documents.push_back(document);
        return document;
    }

    struct ChooserCall {
        QColor initial;
        QString prompt;
    };
    // One entry per opened chooser, in click order. GoogleTest makes a new fixture object for each
    // test, so the record starts empty.
    std::vector<ChooserCall> chooserCalls;
    QColor chooserAnswer; // invalid: the user cancels
    QStringList alerts;
    std::vector<QPointer<EditorWin>> documents;

    std::string failedSaveProblems(SyntaxColors& window, const QString& path, const QByteArray& old);

private:
    std::shared_ptr<HighlightDefinition> mSavedDefinition;
    QString mSavedXml;
};

TEST_F(SyntaxColorsTest, TheWindowIsBuiltAsDesignedAndTitledWithTheDefinitionsName)
{
    run(flatDefinition({QStringLiteral("One")}, false), [](SyntaxColors& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Flat"));
        EXPECT_EQ(window.width(), SyntaxColors::designWidth);
        EXPECT_TRUE(window.isModal());
        EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        QTreeWidget& list = *window.definitionColors();
        const QStringList headings = {"Context Name", "Color", "Back", "B", "I", "U"};
        // Fatal on a mismatch, because the loop below uses the column number as an index into
        // headings and widths.
        ASSERT_EQ(list.columnCount(), headings.size());
        // The first 0 only keeps the indexes aligned. The name column's width is not compared, as
        // the loop checks sizes from column 1 on.
        const int widths[] = {0, 40, 40, 24, 24, 24};
        for (int column = 0; column < list.columnCount(); ++column) {
            EXPECT_EQ(list.headerItem()->text(column), headings.at(column));
            if (column > 0) {
                EXPECT_EQ(list.header()->sectionSize(column), widths[column]) << column;
            }
        }
        EXPECT_EQ(list.geometry(), QRect(0, 0, window.width(), window.height() - SyntaxColors::listMargin));
        EXPECT_EQ(list.visualItemRect(list.topLevelItem(0)).height(), SyntaxColors::rowHeight);
        // The buttons keep their distance from the bottom edge as the height follows the list.
        EXPECT_EQ(window.btnOk()->geometry(), QRect(145, window.height() - 40, 80, 22));
        EXPECT_EQ(window.btnSave()->geometry(), QRect(53, window.height() - 40, 80, 22));
        EXPECT_EQ(window.btnOk()->text(), QStringLiteral("OK"));
        EXPECT_EQ(window.btnSave()->text(), QStringLiteral("Save"));
        // Neither button is the default or the cancel button: Return and Escape close nothing.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(&window, key);
            EXPECT_TRUE(window.isVisible()) << key;
        }
        // Opening the window sets its height without leaving the timer running; the timer has its
        // part only after a collapse.
        EXPECT_EQ(window.sizeTimer()->interval(), SyntaxColors::sizeTimerPeriodMs);
        EXPECT_FALSE(window.sizeTimer()->isActive());
    });
}

TEST_F(SyntaxColorsTest, TheHeightShowsTheHeadingAndEveryRow)
{
    struct Case {
        const char* what;
        std::shared_ptr<HighlightDefinition> definition;
        QStringList rows;
        int height;
    };
    // Each row adds 24 pixels to the 76 of a window without rows: four rows give 76 + 96 = 172,
    // and the fixture's nine give 76 + 216 = 292. A new context in the fixture therefore changes
    // both the row list and the height here.
    const Case cases[] = {
        {"no contexts but the built-in white space", flatDefinition({}, false), {}, 76},
        {"three contexts and the placeholder", flatDefinition({"Alpha", "Beta", "Gamma"}, true),
         {"Placeholder", "Alpha", "Beta", "Gamma"}, 172},
        {"the fixture, every folder open", fixtureDefinition(),
         {"Placeholder", "Keyword", "String", "Comment", "  Todo", "  Note", "Block", "  Inner", "    Deep"}, 292},
    };
    for (const Case& c : cases) {
        run(c.definition, [&](SyntaxColors& window) {
            QStringList rows = shownRows(*window.definitionColors());
            // The reader names the placeholder context as it likes; the test knows it by its flag.
            for (QTreeWidgetItem* const row : window.definitionColors()->findItems(
                     QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive)) {
                // The lookup uses the bare name while shownRows() indents nested ones, so this
                // finds a placeholder at the top level only. That is enough, because placeholders
                // inside other contexts get no row.
                if (SyntaxColors::contextOf(row)->isPlaceholder)
                    rows.replace(rows.indexOf(row->text(0)), QStringLiteral("Placeholder"));
            }
            EXPECT_EQ(rows.join(u'|'), c.rows.join(u'|')) << c.what;
            EXPECT_EQ(window.height(), c.height) << c.what;
            // The last row fits whole: nothing needs scrolling.
            QTreeWidget& list = *window.definitionColors();
            // The case without contexts has no last row to look at.
            if (list.topLevelItemCount() > 0) {
                const QTreeWidgetItem* last = list.topLevelItem(list.topLevelItemCount() - 1);
                // Descends to the lowest row on show, not merely the last top-level one. In the
                // fixture that leads from Block through Inner to Deep.
                while (last->isExpanded() && last->childCount() > 0)
                    last = last->child(last->childCount() - 1);
                EXPECT_TRUE(list.viewport()->rect().contains(list.visualItemRect(last))) << c.what;
            }
        });
    }
}

TEST_F(SyntaxColorsTest, RowsHoldTheirContextAndItsStylesAndOnlyRealSubContextsMakeAFolder)
{
    const auto definition = fixtureDefinition();
    run(definition, [&](SyntaxColors& window) {
        QTreeWidget& list = *window.definitionColors();
        QTreeWidgetItem* const comment = findRow(list, QStringLiteral("Comment"));
        QTreeWidgetItem* const string = findRow(list, QStringLiteral("String"));
        ASSERT_TRUE(comment && string);
        // String holds only the placeholder: a plain row, nothing to open.
        ASSERT_FALSE(SyntaxColors::contextOf(string)->Contexts().empty());
        EXPECT_TRUE(SyntaxColors::contextOf(string)->Contexts().front()->isPlaceholder);
        EXPECT_EQ(string->childCount(), 0);
        EXPECT_EQ(string->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
        // Comment holds Todo, Note and the placeholder: a folder of two.
        EXPECT_EQ(comment->childCount(), 2);
        EXPECT_TRUE(comment->isExpanded());
        // The tag is the definition's own context object, not a copy.
        EXPECT_EQ(SyntaxColors::contextOf(comment), definition->Contexts().at(3));
        struct Styles {
            const char* name;
            Qt::CheckState bold, italic, underline;
        };
        // Each of these rows has exactly one style set, and a different one each time, so two
        // columns swapped in the window would show up as a mismatch.
        for (const Styles& s : {Styles{"Keyword", Qt::Checked, Qt::Unchecked, Qt::Unchecked},
                                Styles{"Comment", Qt::Unchecked, Qt::Checked, Qt::Unchecked},
                                Styles{"Todo", Qt::Unchecked, Qt::Unchecked, Qt::Checked}}) {
            QTreeWidgetItem* const row = findRow(list, QString::fromUtf8(s.name));
            ASSERT_TRUE(row) << s.name;
            EXPECT_EQ(row->checkState(SyntaxColors::boldColumn), s.bold) << s.name;
            EXPECT_EQ(row->checkState(SyntaxColors::italicColumn), s.italic) << s.name;
            EXPECT_EQ(row->checkState(SyntaxColors::underlineColumn), s.underline) << s.name;
        }
    });
}

TEST_F(SyntaxColorsTest, CollapsingShrinksTheWindowAFewMillisecondsLaterAndExpandingGrowsItAtOnce)
{
    run(fixtureDefinition(), [&](SyntaxColors& window) {
        QTreeWidget& list = *window.definitionColors();
        QTreeWidgetItem* const comment = findRow(list, QStringLiteral("Comment"));
        const int open = window.height();
        list.collapseItem(comment);
        EXPECT_TRUE(window.sizeTimer()->isActive());
        EXPECT_TRUE(waitInEventLoop([&] { return window.height() == open - 48; })) << window.height();
        list.expandItem(comment);
        // Compared without running the event loop, which is what proves that growing does not wait
        // for the timer.
        EXPECT_EQ(window.height(), open);
        // Still two children after closing and reopening: an expansion that added the rows again
        // without removing the old ones would give four.
        EXPECT_EQ(comment->childCount(), 2);

        // A folder among the children of a re-expanded row opens again.
        QTreeWidgetItem* const block = findRow(list, QStringLiteral("Block"));
        list.collapseItem(findRow(list, QStringLiteral("Inner")));
        // Inner hides only Deep, one row of 24 pixels. Collapsing Block next takes away the Inner
        // row as well, which makes 48 in total.
        ASSERT_TRUE(waitInEventLoop([&] { return window.height() == open - 24; }));
        list.collapseItem(block);
        ASSERT_TRUE(waitInEventLoop([&] { return window.height() == open - 48; }));
        list.expandItem(block);
        // Two rows come back although Inner had been collapsed by hand before Block was. The full
        // height is reached only because Inner opens again and shows Deep.
        EXPECT_EQ(window.height(), open);
        EXPECT_TRUE(findRow(list, QStringLiteral("Inner"))->isExpanded());
        EXPECT_EQ(shownRows(list).mid(6, 3).join(u'|'), QStringLiteral("Block|  Inner|    Deep"));
    });
}

TEST_F(SyntaxColorsTest, SwatchesShowTheColoursFramedInBlackAndTheMarkWithoutABackground)
{
    const auto definition = fixtureDefinition();
    run(definition, [&](SyntaxColors& window) {
        QTreeWidget& list = *window.definitionColors();
        QTreeWidgetItem* const keyword = findRow(list, QStringLiteral("Keyword"));
        QTreeWidgetItem* const string = findRow(list, QStringLiteral("String"));
        const QImage image = listImage(window);
        // Takes x and y relative to the cell's top left corner, so the numbers below hold for
        // whichever row and column is sampled.
        const auto pixel = [&](QTreeWidgetItem* row, int column, int x, int y) {
            const QPoint origin = cellOrigin(window, row, column);
            return QColor(image.pixel(origin.x() + x, origin.y() + y));
        };
        // The swatch's left edge in a 40-pixel column is 11; its top is 2; it is 20 wide.
        EXPECT_EQ(pixel(keyword, SyntaxColors::colorColumn, 21, 12), QColor(0x00, 0x00, 0xFF));
        EXPECT_EQ(pixel(keyword, SyntaxColors::colorColumn, 11, 12), QColor(Qt::black)); // left frame
        // The last pixel inside the square: 11 + 20 - 1 = 30 across and 2 + 20 - 1 = 21 down. One
        // further to the right, at 31, the fill colour must be gone.
        EXPECT_EQ(pixel(keyword, SyntaxColors::colorColumn, 30, 21), QColor(Qt::black)); // bottom right
        EXPECT_NE(pixel(keyword, SyntaxColors::colorColumn, 31, 12), QColor(0x00, 0x00, 0xFF)); // outside
        EXPECT_EQ(pixel(string, SyntaxColors::backColumn, 21, 12), QColor(0xFF, 0xFF, 0xCC));
        // Keyword has no background: a diagonal from (11, 2) to (30, 21), the square's inside
        // off the diagonal left as the list paints it.
        EXPECT_EQ(pixel(keyword, SyntaxColors::backColumn, 16, 7), QColor(Qt::black));
        // Both marked points are equally far from the corner (11, 2) in each direction: (16, 7) by
        // 5 and 5, (25, 16) by 14 and 14. The point (25, 7) is off by 14 and 5 and so lies beside
        // the diagonal.
        EXPECT_EQ(pixel(keyword, SyntaxColors::backColumn, 25, 16), QColor(Qt::black));
        EXPECT_NE(pixel(keyword, SyntaxColors::backColumn, 25, 7), QColor(Qt::black));
    });
}

TEST_F(SyntaxColorsTest, ConfirmingAColourChangesTheContextAndConfirmingBlackAsBackgroundTakesItAway)
{
    const auto definition = fixtureDefinition();
    const bool changed = run(definition, [&](SyntaxColors& window) {
        QTreeWidget& list = *window.definitionColors();
        QTreeWidgetItem* const string = findRow(list, QStringLiteral("String"));
        const auto context = SyntaxColors::contextOf(string);

        chooserAnswer = QColor(0x12, 0x34, 0x56);
        clickCell(window, string, SyntaxColors::colorColumn);
        ASSERT_EQ(chooserCalls.size(), 1u);
        EXPECT_EQ(chooserCalls[0].prompt, QStringLiteral("String highlight color"));
        EXPECT_EQ(chooserCalls[0].initial, QColor(0xAA, 0x00, 0x00));
        // The context keeps a colour as one number with red in the highest byte, so the parts
        // 0x12, 0x34 and 0x56 read back as 0x123456.
        EXPECT_EQ(context->HighlightColor(), 0x123456u);
        // The list goes on with the click: the row is selected.
        EXPECT_TRUE(string->isSelected());

        // Black is a valid colour and thus a confirmation, unlike the invalid colour that stands
        // for a cancel. In the back column it means having no background.
        chooserAnswer = QColor(Qt::black);
        clickCell(window, string, SyntaxColors::backColumn);
        ASSERT_EQ(chooserCalls.size(), 2u);
        EXPECT_EQ(chooserCalls[1].prompt, QStringLiteral("String back color"));
        EXPECT_EQ(chooserCalls[1].initial, QColor(0xFF, 0xFF, 0xCC));
        EXPECT_FALSE(context->HasBackgroundColor());
        // A new picture is needed, as the earlier state of the cell showed a filled swatch. The
        // sampled offsets are the ones used for a context that never had a background.
        const QImage image = listImage(window);
        const QPoint origin = cellOrigin(window, string, SyntaxColors::backColumn);
        EXPECT_EQ(QColor(image.pixel(origin + QPoint(16, 7))), QColor(Qt::black));
        EXPECT_NE(QColor(image.pixel(origin + QPoint(25, 7))), QColor(Qt::black));
    });
    EXPECT_TRUE(changed);
}

TEST_F(SyntaxColorsTest, ACancelledChooserChangesNothingAndShowAnswersFalse)
{
    const auto definition = fixtureDefinition();
    const int beeps = Beep::count();
    const bool changed = run(definition, [&](SyntaxColors& window) {
        // A change beeps once per document window. With one open, the unchanged beep count at the
        // end shows that nothing was passed on; without it the count would prove nothing.
        openDocument();
        QTreeWidgetItem* const keyword = findRow(*window.definitionColors(), QStringLiteral("Keyword"));
        // chooserAnswer has not been set in this test, so it is an invalid colour and both
        // choosers opened here count as cancelled.
        clickCell(window, keyword, SyntaxColors::colorColumn);
        clickCell(window, keyword, SyntaxColors::backColumn);
        EXPECT_EQ(chooserCalls.size(), 2u);
        // Clicks elsewhere in the row open nothing.
        clickCell(window, keyword, SyntaxColors::nameColumn);
        EXPECT_EQ(chooserCalls.size(), 2u);
        const auto context = SyntaxColors::contextOf(keyword);
        EXPECT_EQ(context->HighlightColor(), 0x0000FFu);
        EXPECT_FALSE(context->HasBackgroundColor());
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(Beep::count(), beeps);
}

TEST_F(SyntaxColorsTest, ABoxToggledTwiceLeavesTheStyleButShowAnswersTrue)
{
    const auto definition = fixtureDefinition();
    const bool changed = run(definition, [&](SyntaxColors& window) {
        QTreeWidgetItem* const note = findRow(*window.definitionColors(), QStringLiteral("Note"));
        const auto context = SyntaxColors::contextOf(note);
        // Note starts with all three styles off, so the first round checks every box and the
        // second clears it again.
        for (const int column : {SyntaxColors::boldColumn, SyntaxColors::italicColumn, SyntaxColors::underlineColumn}) {
            clickCell(window, note, column);
            EXPECT_EQ(note->checkState(column), Qt::Checked) << column;
        }
        // All three are tested together after the round, which shows that setting one style leaves
        // the others in place.
        EXPECT_TRUE(context->Bold() && context->Italic() && context->Underline());
        for (const int column : {SyntaxColors::boldColumn, SyntaxColors::italicColumn, SyntaxColors::underlineColumn})
            clickCell(window, note, column);
        EXPECT_FALSE(context->Bold() || context->Italic() || context->Underline());
        // Toggling never opens the chooser.
        EXPECT_TRUE(chooserCalls.empty());
    });
    // The answer tells that something was changed along the way, not that the definition differs
    // from before. Here six clicks end where they began and it is still true.
    EXPECT_TRUE(changed);
}

TEST_F(SyntaxColorsTest, ARowWithoutAContextTakesClicksAndChangesNothing)
{
    const bool changed = run(flatDefinition({QStringLiteral("One")}, false), [&](SyntaxColors& window) {
        QTreeWidget& list = *window.definitionColors();
        // Added straight to the list, so the row carries no context. The list is its parent and
        // deletes it with the window.
        auto* const bare = new QTreeWidgetItem(&list, QStringList{QStringLiteral("Bare")});
        bare->setFlags(bare->flags() | Qt::ItemIsUserCheckable);
        bare->setCheckState(SyntaxColors::boldColumn, Qt::Unchecked);
        QApplication::processEvents();
        // A valid colour, so that a chooser opened by mistake would confirm and the failure would
        // show in the answer as well as in the call count.
        chooserAnswer = QColor(Qt::red);
        clickCell(window, bare, SyntaxColors::colorColumn);
        EXPECT_TRUE(chooserCalls.empty());
        // The click is consumed: the list does not even select the row.
        EXPECT_FALSE(bare->isSelected());
        clickCell(window, bare, SyntaxColors::boldColumn);
    });
    EXPECT_FALSE(changed);
}

TEST_F(SyntaxColorsTest, EveryChangeGoesToEachDocumentWindowWithABeepEach)
{
    const auto definition = fixtureDefinition();
    run(definition, [&](SyntaxColors& window) {
        QTreeWidgetItem* const keyword = findRow(*window.definitionColors(), QStringLiteral("Keyword"));
        // No document window: a change is silent.
        int beeps = Beep::count();
        clickCell(window, keyword, SyntaxColors::italicColumn);
        EXPECT_EQ(Beep::count(), beeps);

        EditorWin* const first = openDocument();
        EditorWin* const second = openDocument();
        // Takes the definition away from the first editor, so that finding it there after the
        // click proves the change handed it out and not that it was there from the start.
        first->TestField()->setSyntaxDefinition(nullptr);
        // Beep::count() runs on for the whole process, so only differences count. The base is
        // taken anew after the windows open, which keeps sounds made by opening them out of the
        // comparison.
        beeps = Beep::count();
        clickCell(window, keyword, SyntaxColors::italicColumn);
        EXPECT_EQ(Beep::count(), beeps + 2);
        EXPECT_EQ(first->TestField()->SyntaxDefinition(), definition);
        EXPECT_EQ(second->TestField()->SyntaxDefinition(), definition);

        chooserAnswer = QColor(Qt::red);
        beeps = Beep::count();
        clickCell(window, keyword, SyntaxColors::colorColumn);
        EXPECT_EQ(Beep::count(), beeps + 2);
    });
}

TEST_F(SyntaxColorsTest, TheCloseBoxAfterAChangeAnswersTrueAndOkClosesTheWindow)
{
    const auto definition = fixtureDefinition();
    const bool changed = run(definition, [&](SyntaxColors& window) {
        clickCell(window, findRow(*window.definitionColors(), QStringLiteral("Keyword")), SyntaxColors::boldColumn);
        // Closed without OK, and the answer must still be true: it depends on the change and not
        // on the way the window is left.
        window.close();
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_TRUE(changed);
    // Keyword was bold; the change stays in the shared definition, as there is no cancel.
    EXPECT_FALSE(definition->Contexts().front()->Bold());

    run(fixtureDefinition(), [&](SyntaxColors& window) {
        QTest::mouseClick(window.btnOk(), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    });
}

TEST_F(SyntaxColorsTest, ShowWithoutADefinitionFailsBeforeTheWindowShows)
{
    // Made here and not through run(), so that the test can see whether the runner is reached. The
    // exception has to come before that point, which shown records.
    SyntaxColors window;
    bool shown = false;
    SyntaxColors::setModalRunner([&](SyntaxColors&) { shown = true; });
    EXPECT_THROW(window.show(nullptr), NilObjectException);
    EXPECT_FALSE(shown);
}

TEST_F(SyntaxColorsTest, SaveWritesTheDefinitionThatTheNextStartReads)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto definition = fixtureDefinition();
    run(definition, [&](SyntaxColors& window) {
        // Without a file known, Save does nothing and says nothing.
        QTest::mouseClick(window.btnSave(), Qt::LeftButton);
        EXPECT_TRUE(alerts.isEmpty());

        // run() sets the shared definition but leaves the file path alone, so the path can be
        // given while the window is open and the next Save uses it.
        QuorvelModule::gTbXml = folder.filePath(QStringLiteral("vuveZIZED.xml"));
        clickCell(window, findRow(*window.definitionColors(), QStringLiteral("Deep")), SyntaxColors::boldColumn);
        QTest::mouseClick(window.btnSave(), Qt::LeftButton);
        EXPECT_TRUE(alerts.isEmpty());
        EXPECT_TRUE(window.isVisible());
    });
    // A separate object read from the file: the style can only have come through what Save wrote,
    // not from the definition still in memory.
    HighlightDefinition reread;
    ASSERT_TRUE(reread.LoadFromXml(folder.filePath(QStringLiteral("vuveZIZED.xml"))));
    const auto block = reread.Contexts().at(4);
    EXPECT_EQ(block->Name(), U"Block");
    // The way down is Block, its first sub-context Inner, and that one's first, Deep. It shows
    // that a change two levels below the top survives writing and reading.
    EXPECT_TRUE(block->Contexts().at(0)->Contexts().at(0)->Bold());
}

TEST_F(SyntaxColorsTest, ASaveThatCannotWriteSaysSoAndKeepsTheChangesAndTheWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto definition = fixtureDefinition();
    run(definition, [&](SyntaxColors& window) {
        // The folder named missing is never created, so the file cannot be opened for writing,
        // whoever runs the test.
        QuorvelModule::gTbXml = folder.filePath(QStringLiteral("missing/vuveZIZED.xml"));
        clickCell(window, findRow(*window.definitionColors(), QStringLiteral("Keyword")), SyntaxColors::boldColumn);
        QTest::mouseClick(window.btnSave(), Qt::LeftButton);
        EXPECT_EQ(alerts, QStringList{QStringLiteral("Error saving")});
        EXPECT_TRUE(window.isVisible());
    });
    // Keyword is bold in the fixture and one click took that off. The failed Save must not put it
    // back.
    EXPECT_FALSE(definition->Contexts().at(1)->Bold());
}

// What a failed Save must leave: the alert, the window open, and the old file as it was (which
// the next start loads). Empty when all holds.
std::string SyntaxColorsTest::failedSaveProblems(SyntaxColors& window, const QString& path, const QByteArray& old)
{
    // Problems are collected as text instead of stopping at the first, so one failure message
    // names everything that went wrong.
    std::string problems;
    // Alerts from earlier steps would otherwise be counted against this Save, which must give
    // exactly one.
    alerts.clear();
    QuorvelModule::gTbXml = path;
    QTest::mouseClick(window.btnSave(), Qt::LeftButton);
    if (alerts != QStringList{QStringLiteral("Error saving")})
        problems += "alerts: " + alerts.join(u'|').toStdString() + "; ";
    if (!window.isVisible())
        problems += "the window closed; ";
    QFile file(path);
    // A file that is gone or cannot be opened counts as changed too, because the next start could
    // not load it either.
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != old)
        problems += "the old file changed; ";
    return problems;
}

TEST_F(SyntaxColorsTest, AReadOnlyFolderTakesTheSaveOfTheWritableDefinitionInPlace)
{
    // Root writes whatever the permissions say: as root the save runs again in a new process that
    // has become an unprivileged user, the owner of the folder and the file.
    const auto check = [&](const QString& path) {
        run(fixtureDefinition(), [&](SyntaxColors& window) {
            clickCell(window, findRow(*window.definitionColors(), QStringLiteral("Keyword")), SyntaxColors::boldColumn);
            QuorvelModule::gTbXml = path;
            QTest::mouseClick(window.btnSave(), Qt::LeftButton);
            EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'|').toStdString();
        });
        HighlightDefinition reread;
        ASSERT_TRUE(reread.LoadFromXml(path));
        EXPECT_FALSE(reread.Contexts().at(1)->Bold());
    };
    // The child process starts this same test from the top. It must branch off before the setup
    // below, or it would build a folder of its own and start yet another child.
    if (RestrictedRun::inChild()) {
        check(RestrictedRun::value(QStringLiteral("path")));
        return;
    }
    const bool asRoot = geteuid() == 0;
    constexpr uid_t nobody = 65534;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/vuveZIZED.xml");
    ASSERT_TRUE(QFile::copy(fixturePath, path));
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray old = original.readAll();
    original.close();
    if (asRoot) {
        // A temporary folder is open to its owner only. Without the right for others to pass
        // through it, the unprivileged child could not reach the folder inside, whatever its
        // permissions.
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
        ASSERT_EQ(chown(QFile::encodeName(folder).constData(), nobody, nobody), 0);
        ASSERT_EQ(chown(QFile::encodeName(path).constData(), nobody, nobody), 0);
    }
    // The file itself stays writable: only writing beside it and renaming over it is refused, so
    // the file is written where it is.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    if (asRoot) {
        const RestrictedRun::Outcome outcome =
            RestrictedRun::thisTest(QStringLiteral("user:") + folder, {{QStringLiteral("path"), path}});
        // Restored before the skip below, which leaves the test at once.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (outcome.unavailable)
            GTEST_SKIP() << "this process cannot become an unprivileged user";
        EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
    } else {
        check(path);
        // Deleting a file needs write permission on its folder, so this has to happen before home
        // is destroyed and clears itself away.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Read again by the parent: had the child reported success without running the save, the bytes
    // would still be the copied ones.
    EXPECT_NE(original.readAll(), old);
    if (asRoot) {
        EXPECT_EQ(QFileInfo(path).ownerId(), nobody);
    }
}

TEST_F(SyntaxColorsTest, ASaveThatRunsOutOfSpaceLeavesTheOldFileWhole)
{
    // A definition larger than the small disk, and one smaller than the file's write buffer under a
    // smaller file-size limit: its bytes fail only when the commit flushes them.
    const struct {
        const char* what;
        int nameLength;
        const char* restriction;
    } cases[] = {
        {"past a small disk", 100 * 1024, "small-disk"},
        {"within the write buffer", 0, "file-size"},
    };
    const QByteArray old = "<highlightDefinition/>\n";
    const auto definitionOf = [](int nameLength) {
        const auto definition = fixtureDefinition();
        // A length of 0 keeps the fixture's own name and so its small size. Otherwise the name
        // alone adds one UTF-8 byte per character, 102,400 for the first case.
        if (nameLength > 0)
            definition->setName(std::u32string(std::size_t(nameLength), U'x'));
        return definition;
    };
    if (RestrictedRun::inChild()) {
        // The parent passes the index of the case, and the child picks it from the same table, so
        // both sides build the same definition.
        const auto& c = cases[RestrictedRun::value(QStringLiteral("case")).toInt()];
        const QString path = RestrictedRun::value(QStringLiteral("folder")) + QStringLiteral("/vuveZIZED.xml");
        QFile file(path);
        // The old file is written by the child under the restriction. It is only 23 bytes, and the
        // assertion makes sure that it fits before the larger save is tried.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size()) << c.what;
        file.close();
        run(definitionOf(c.nameLength), [&](SyntaxColors& window) {
            EXPECT_EQ(failedSaveProblems(window, path, old), "") << c.what;
        });
        return;
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString folder = home.filePath(QStringLiteral("full"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Measured on a definition built just as the child builds it, so the limit derived from it
        // suits what the child will write.
        const std::size_t size = TextConvert::toUtf8(definitionOf(c.nameLength)->ToXML()).size();
        QString restriction = QString::fromLatin1(c.restriction) + QLatin1Char(':') + folder;
        if (c.nameLength == 0) {
            // The case is meaningful only if the whole text fits in the buffer, so that writing
            // appears to succeed and the failure comes with the flush. A fixture grown past this
            // size would test something else.
            ASSERT_LT(size, 16u * 1024u) << "more than a file's write buffer";
            // Half the size makes sure that the save cannot fit: a definition of 6,000 bytes gets
            // a limit of 3,000. This replaces the restriction built above, since a file-size limit
            // takes a number and not a folder.
            restriction = QStringLiteral("file-size:%1").arg(size / 2);
        } else {
            ASSERT_GT(size, 64u * 1024u);
        }
        // All values travel as text. The index goes out through QString::number and comes back
        // through toInt() in the child.
        const RestrictedRun::Outcome outcome = RestrictedRun::thisTest(
            restriction, {{QStringLiteral("folder"), folder}, {QStringLiteral("case"), QString::number(i)}});
        std::cout << c.what << ": full through " << outcome.how.toStdString() << '\n';
        EXPECT_TRUE(outcome.passed) << c.what << '\n' << outcome.output.toStdString();
    }
}

