// The report of a failure nothing caught: from a menu command, a timer, a paint and the
// highlighter; one report at a time; "Quit" and "Continue".

#include "AppFixture.h"

#include "platform/CoopThread.h"
#include "platform/Exceptions.h"
#include "platform/MessageDialog.h"
#include "platform/ReportGuard.h"

#include <QPainter>
#include <QTimer>

namespace {

class AppReportTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(app().Event_Open());
    }

    // The explanation's parts: the message, the request, the frames.
    struct Explanation {
        QString message;
        QString request;
        QStringList frames;
    };
    static Explanation parse(const QString& report)
    {
        const QString explanation = report.section(QLatin1Char('|'), 1);
        const QStringList lines = explanation.split(QLatin1Char('\n'));
        Explanation parts;
        parts.message = lines.value(0);
        EXPECT_EQ(lines.value(1), QString());
        parts.request = lines.value(2);
        parts.frames = lines.mid(3);
        parts.frames.removeAll(QString());
        return parts;
    }
};

// Raises in its paint every time, through the guard every paint of ours runs through.
class FailingPaint : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ReportGuard::run([this] {
            ++paints;
            QPainter painter(this);
            throw OutOfBoundsException("paint failed");
        });
    }
};

TEST_F(AppReportTest, AFailingMenuCommandIsReportedWithItsMessageAndCallStack)
{
    app().AddMenuHandler(QStringLiteral("HelpReferences"), []() -> bool { throw NilObjectException(); });
    menus().Item(QStringLiteral("HelpReferences"))->trigger();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Oops??|")));
    const Explanation parts = parse(reports[0]);
    EXPECT_EQ(parts.message, "Nil object");
    EXPECT_EQ(parts.request, "Please send this information to the developer.");
    EXPECT_FALSE(parts.frames.isEmpty());
    // Readable: the frames name our functions (the failure was made where the exception was).
    EXPECT_TRUE(parts.frames.join(QLatin1Char('\n')).contains(QStringLiteral("QuorvelException::QuorvelException(")))
        << parts.frames.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AppReportTest, ATimerAndTheHighlightersThreadReportOnTheMainThread)
{
    QTimer::singleShot(0, ReportGuard::wrap([] { throw std::runtime_error("timer failed"); }));
    ASSERT_TRUE(waitInEventLoop([this] { return reports.size() == 1; }));
    EXPECT_EQ(parse(reports[0]).message, "timer failed");

    CoopThread thread([] { throw QuorvelException("highlighter failed"); });
    thread.start();
    ASSERT_TRUE(waitInEventLoop([this] { return reports.size() == 2; }));
    EXPECT_EQ(parse(reports[1]).message, "highlighter failed");
}

TEST_F(AppReportTest, FailuresWhileTheReportIsOpenJoinIt)
{
    FailingPaint widget;
    widget.resize(40, 40);
    QString joined;
    duringReport = [&] {
        widget.grab();
        widget.grab();
        joined = ReportDialog::openExplanation();
    };
    widget.grab();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(widget.paints, 3);
    EXPECT_EQ(joined.count(QStringLiteral("paint failed")), 3);
    EXPECT_FALSE(ReportDialog::isOpen());

    // Closed, the next failure opens a report of its own.
    duringReport = {};
    widget.grab();
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(AppReportTest, ContinueKeepsEverythingQuitLeavesThroughTheCloseQuestions)
{
    app().CreateNewWindow();
    app().AddMenuHandler(QStringLiteral("HelpReferences"), []() -> bool { throw NilObjectException(); });

    reportChoice = ReportDialog::Choice::Continue;
    menus().Item(QStringLiteral("HelpReferences"))->trigger();
    settle();
    EXPECT_EQ(App::EditorWindows().size(), 1);
    EXPECT_FALSE(exitCode.has_value());

    // A changed document refuses to close while its question is cancelled: no quit.
    EditorWin* const window = App::EditorWindows().value(0);
    window->TestField()->setText(U"x");
    reportChoice = ReportDialog::Choice::Quit;
    int questions = 0;
    MessageDialog::setHandler([&questions](const MessageDialog::Texts&) {
        ++questions;
        return MessageDialog::Button::Cancel;
    });
    menus().Item(QStringLiteral("HelpReferences"))->trigger();
    settle();
    MessageDialog::setHandler({});
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(App::EditorWindows().size(), 1);
    EXPECT_FALSE(exitCode.has_value());

    window->TestField()->setText(U"");
    menus().Item(QStringLiteral("HelpReferences"))->trigger();
    settle();
    EXPECT_TRUE(App::EditorWindows().isEmpty());
    EXPECT_EQ(exitCode, 0);
}

} // namespace
