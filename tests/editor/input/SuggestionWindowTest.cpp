/*
 * Drives a suggestion pop-up through the messages it exchanges with whoever opened it. The fixture
 * registers a fake opener for the window's message type; the opener logs what the window sends and
 * answers its requests from a list of options. The tests compare that log, in which 2 asks for
 * options, 3 hands on a key, 4 reports the chosen entry and 1 cancels. A pop-up that ends is
 * deleted later by a timer, so closing is awaited in the event loop.
 */
#include "editor/input/AutocompleteOptions.h"
#include "editor/input/SuggestionWindow.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/MessageReceiver.h"

#include "../../platform/WaitInEventLoop.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string narrow(const std::u32string& text)
{
    return std::string(text.begin(), text.end());
}

// Answers the options requests from a list it holds and writes down every message, as "kind"
// or "kind:entry 2"; a key handed on may change the options, as typing into a document would.
class FakeOpener : public MessageReceiver {
public:
    void receiveMessage(Message& message) override
    {
        const int kind = static_cast<int>(message.Info(1).toInteger());
        std::string entry = std::to_string(kind);
        const Variant second = message.Info(2);
        if (second.kind() == Variant::Kind::Boolean)
            entry += second.toBoolean() ? ":true" : ":false";
        else if (!second.isNil())
            entry += ":" + narrow(second.toString());
        log.push_back(entry);
        // The answer travels back in the message itself. With no options, slot 3 is left unset,
        // and that is how the window learns that nothing completes.
        if (kind == 2 && options)
            message.AddInfo(3, Variant::keep(options));
        // Runs while the key message is still being delivered, so a change of options made here is
        // what the window's next request gets.
        if (kind == 3 && onKey)
            onKey(second.toString());
    }

    void offer(std::vector<std::u32string> words)
    {
        options = std::make_shared<AutocompleteOptions>();
        options->Options = std::move(words);
    }

    std::shared_ptr<AutocompleteOptions> options;
    std::function<void(const std::u32string&)> onKey;
    std::vector<std::string> log;
};

class SuggestionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageCenter::resetForTests();
        SuggestionWindow::setMainScreenForTest(QRect(0, 0, 1000, 800));
        window = new SuggestionWindow;
        // The message type comes from the window, so the window must exist first, and a second
        // window needs a registration of its own.
        MessageCenter::registerForMessage(&opener, window->messageType());
    }
    void TearDown() override
    {
        delete window.data();
        SuggestionWindow::setMainScreenForTest(std::nullopt);
        MessageCenter::resetForTests();
    }

    void key(Qt::Key k, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        // Sent straight to the list, so no keyboard focus is needed, and handled before the call
        // returns: the log can be checked at once.
        QCoreApplication::sendEvent(window->optionList(), &press);
    }

    // Until the close timer has run and the window is gone.
    bool closes() { return waitInEventLoop([&] { return window.isNull(); }); }

    FakeOpener opener;
    QPointer<SuggestionWindow> window;
};
} // namespace

TEST_F(SuggestionWindowTest, ShowsItsRowsWithTheFirstSelectedAndStaysOnTheMainScreen)
{
    opener.offer({U"PRINT", U"PRIVATE", U"PROC"});
    window->show(100, 200);
    EXPECT_EQ(window->optionList()->count(), 3);
    EXPECT_EQ(window->optionList()->currentRow(), 0);
    // Fits 14 per row plus 4: 3 * 14 + 4 = 46 here, and 14 + 4 = 18 for the single row in the next
    // test.
    EXPECT_EQ(window->height(), 46);
    EXPECT_EQ(window->pos(), QPoint(100, 200));
    EXPECT_EQ(opener.log, (std::vector<std::string>{"2"}));

    auto low = new SuggestionWindow;
    MessageCenter::registerForMessage(&opener, low->messageType());
    low->show(100, 790);
    // 790 + 46 would reach 836 on a screen 800 high, so the window moves up to 800 - 46 = 754.
    EXPECT_EQ(low->y(), 754); // its bottom edge at the screen's
    delete low;
}

TEST_F(SuggestionWindowTest, ALongListTakesHalfTheScreenAndTheWidthOnlyGrows)
{
    std::vector<std::u32string> many(40, U"x");
    const std::u32string wide(60, U'W');
    many.push_back(wide);
    opener.offer(many);
    window->show(0, 0);
    // 41 rows at 14 plus 4 would need 578, so the height is cut to half of 800.
    EXPECT_EQ(window->height(), 400);
    const double measured = QFontMetricsF(window->font()).horizontalAdvance(QString(60, QLatin1Char('W')));
    ASSERT_GT(measured, 120);
    const int width = static_cast<int>(measured + 10);
    EXPECT_EQ(window->width(), width);

    opener.offer({U"a"});
    // The key makes the window ask again and receive one short entry: the height shrinks, the
    // width stays at its widest.
    key(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(window->width(), width);
    EXPECT_EQ(window->height(), 18);
}

TEST_F(SuggestionWindowTest, EachKindOfKeyEndsOrFeedsThePopUpAsItShould)
{
    struct Case {
        Qt::Key key;
        QString text;
        std::vector<std::string> messages; // after the opening request
        bool closes;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Escape, {}, {"1:true"}, true},
        {Qt::Key_Backspace, {}, {"1:true"}, true},
        {Qt::Key_Delete, {}, {"1:true"}, true},
        {Qt::Key_Tab, QStringLiteral("\t"), {"4:PRINT"}, true},
        {Qt::Key_Return, QStringLiteral("\r"), {"4:PRINT"}, true},
        {Qt::Key_Enter, QStringLiteral("\r"), {"4:PRINT"}, true},
        {Qt::Key_Space, QStringLiteral(" "), {"4:PRINT"}, true},
        {Qt::Key_Left, {}, {}, false},
        {Qt::Key_Right, {}, {}, false},
        {Qt::Key_Down, {}, {}, false},
        {Qt::Key_Period, QStringLiteral("."), {"3:.", "2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " key " + std::to_string(c.key));
        // Gives each case a new window by calling the fixture's hooks by hand. The opener is not
        // rebuilt, so its options are offered again and its log, which by then holds the opening
        // "2", is cleared after show().
        TearDown();
        SetUp();
        opener.offer({U"PRINT", U"PRIVATE"});
        window->show(0, 0);
        opener.log.clear();
        key(c.key, c.text);
        EXPECT_EQ(opener.log, c.messages);
        if (c.closes) {
            EXPECT_TRUE(closes());
        }
    }
}

TEST_F(SuggestionWindowTest, UpAndDownMoveTheSelectionWithoutAMessage)
{
    opener.offer({U"PRINT", U"PRIVATE", U"PROC"});
    window->show(0, 0);
    opener.log.clear();
    QTest::keyClick(window->optionList(), Qt::Key_Down);
    QTest::keyClick(window->optionList(), Qt::Key_Down);
    QTest::keyClick(window->optionList(), Qt::Key_Up);
    // Row 0 goes to 1, 2 and back to 1, which is PRIVATE, the entry Return then reports.
    EXPECT_EQ(window->optionList()->currentRow(), 1);
    EXPECT_TRUE(opener.log.empty());
    key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(opener.log, (std::vector<std::string>{"4:PRIVATE"}));
}

TEST_F(SuggestionWindowTest, AKeyAfterWhichNothingCompletesCancelsOnceAndClosesLater)
{
    opener.offer({U"PRINT"});
    // Drops the options during the key message, so the request that follows it goes unanswered and
    // the window cancels.
    opener.onKey = [&](const std::u32string&) { opener.options.reset(); };
    window->show(0, 0);
    opener.log.clear();
    key(Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(opener.log, (std::vector<std::string>{"3:z", "2", "1:true"}));
    EXPECT_FALSE(window.isNull()); // closed by the timer, not by the handler

    // The focus the list loses on the way adds nothing.
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(window->optionList(), &focusOut);
    EXPECT_EQ(opener.log.size(), 3u);
    EXPECT_TRUE(closes());

    // Options that yield no rows cancel too.
    SetUp();
    opener.offer({U"PRINT"});
    opener.onKey = [&](const std::u32string&) { opener.offer({}); };
    window->show(0, 0);
    opener.log.clear();
    key(Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(opener.log.back(), "1:true");
}

TEST_F(SuggestionWindowTest, AClickChoosesItsRowAndTheFocusLostAfterItSendsNothing)
{
    opener.offer({U"PRINT", U"PRIVATE"});
    window->show(0, 0);
    opener.log.clear();
    QListWidget* list = window->optionList();
    // Item views take mouse events on their viewport, and visualItemRect() is in its coordinates.
    // Row 1 is clicked while row 0 is selected, so the result cannot come from the old selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(list, &focusOut);
    EXPECT_EQ(opener.log, (std::vector<std::string>{"4:PRIVATE"}));
}

TEST_F(SuggestionWindowTest, WithoutOptionsThePopUpCancelsInsteadOfStayingOpenUnseen)
{
    window->show(10, 10);
    EXPECT_EQ(opener.log, (std::vector<std::string>{"2", "1:true"}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(closes());
}
