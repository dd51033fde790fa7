/*
 * Tests a colour swatch that opens a colour chooser on a mouse press. A function installed in
 * place of the chooser records how it was called and returns the colour the test has put in
 * answer, so no dialog appears. The tests then compare the swatch's colour, the number of change
 * events, the paints counted by an event filter and the pixels of a grabbed image.
 */
#include "editor/view/ColorPicker.h"

#include "platform/Color.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the widget still paints itself while being counted.
        return false;
    }
    int paints = 0;
};

// A shown swatch whose chooser answers from the test.
class ColorPickerTest : public ::testing::Test {
protected:
    static constexpr int Width = 40;
    static constexpr int Height = 20;

    void SetUp() override
    {
        // The replacement is set for the whole class and captures this fixture, so TearDown has to
        // remove it before the fixture is gone.
        ColorPicker::setChooserSeam([this](const QColor& initial, const QString& prompt) {
            ++chooserOpened;
            chooserStart = fromQColor(initial);
            chooserPrompt = prompt;
            return answer;
        });
        swatch->events.ColorChanged = [this](ColorPicker&) { ++changes; };
        swatch->resize(Width, Height);
    }

    void TearDown() override { ColorPicker::setChooserSeam(nullptr); }

    void showSwatch()
    {
        swatch->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(swatch.get()));
    }

    int paintsAfterEvents()
    {
        // Repaints arrive through the event loop; several rounds let pending ones be delivered
        // before the count is read.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        return counter.paints;
    }

    // Every border pixel black, every inner pixel the fill.
    void expectSwatch(Color fill)
    {
        const QImage image = swatch->grab().toImage();
        ASSERT_EQ(image.size(), QSize(Width, Height));
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const bool border = x == 0 || y == 0 || x == Width - 1 || y == Height - 1;
                // Stops at the first wrong pixel rather than reporting up to 800 of them.
                ASSERT_EQ(fromQColor(image.pixelColor(x, y)), border ? 0x000000 : fill) << x << "," << y;
            }
    }

    std::unique_ptr<ColorPicker> swatch = std::make_unique<ColorPicker>();
    // Must be declared after the swatch, since it is built from it and members are initialised in
    // order of declaration.
    PaintCounter counter{*swatch};
    // A default QColor is invalid, which is how a cancelled chooser answers.
    QColor answer;
    int chooserOpened = 0;
    Color chooserStart = 0xFFFFFFFF;
    QString chooserPrompt;
    int changes = 0;
};

TEST_F(ColorPickerTest, ANewSwatchIsBlackInItsBlackFrameAndShowsTheColourItWasGiven)
{
    expectSwatch(0x000000);
    swatch->SelectedColor = 0x3399FF;
    expectSwatch(0x3399FF);
}

TEST_F(ColorPickerTest, TheChoosersAnswerDecidesTheColourAndTheEvent)
{
    // Confirming counts, not changing: the same colour chosen again still raises one event, while
    // cancelling raises none and keeps the old colour.
    const struct {
        const char* what;
        QColor answer;
        Color after;
        int changes;
    } cases[] = {
        {"a new colour", QColor(0x12, 0x34, 0x56), 0x123456, 1},
        {"the same colour confirmed", QColor(0x80, 0x40, 0x20), 0x804020, 1},
        {"cancelled", QColor(), 0x804020, 0},
    };
    for (const auto& c : cases) {
        // Set again for each case, because a confirmed answer overwrites it and the chooser must
        // start from the known colour.
        swatch->SelectedColor = 0x804020;
        answer = c.answer;
        changes = 0;
        chooserOpened = 0;
        EXPECT_FALSE(swatch->Event_MouseDown(3, 4)) << c.what;
        EXPECT_EQ(chooserOpened, 1) << c.what;
        EXPECT_EQ(chooserStart, 0x804020u) << c.what;
        EXPECT_EQ(chooserPrompt, QStringLiteral("Choose Color")) << c.what;
        EXPECT_EQ(swatch->SelectedColor, c.after) << c.what;
        EXPECT_EQ(changes, c.changes) << c.what;
    }
    // Without a handler, the chosen colour must still be taken over.
    swatch->events.ColorChanged = nullptr;
    answer = QColor(0x01, 0x02, 0x03);
    EXPECT_FALSE(swatch->Event_MouseDown(0, 0)) << "no handler";
    EXPECT_EQ(swatch->SelectedColor, 0x010203u);
}

TEST_F(ColorPickerTest, OnlyAConfirmedChoiceRepaintsTheSwatch)
{
    showSwatch();
    // The number of paints a first show causes is not fixed, so later counts are compared with
    // this one.
    const int settled = paintsAfterEvents();
    swatch->SelectedColor = 0x00FF00;
    EXPECT_EQ(paintsAfterEvents(), settled) << "set from code";

    answer = QColor();
    QTest::mouseClick(swatch.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(chooserOpened, 1);
    EXPECT_EQ(paintsAfterEvents(), settled) << "cancelled";

    // Even an unchanged colour brings exactly one more paint, so the repaint follows the
    // confirmation and not a comparison of colours.
    answer = QColor(0x00, 0xFF, 0x00); // the colour it already has
    QTest::mouseClick(swatch.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(paintsAfterEvents(), settled + 1);
    EXPECT_EQ(changes, 1);
    // Grabbing paints the widget too, so the picture is checked only after the last count.
    expectSwatch(0x00FF00);
}

} // namespace
