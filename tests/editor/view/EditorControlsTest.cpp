/*
 * Drives an EditorControls bar offscreen and checks its painted pixels, section widths, symbol
 * menu and raised events. The fixture shows a bar of fixed size and installs a static menu seam
 * that records the menu it is handed and answers with the entry numbered by choose. A test
 * typically binds symbols, grabs the bar so that a paint measures the sections, then calls
 * Event_MouseDown and reads what the seam recorded. The seam, the picture cache, the resource
 * folder and the application version are process-wide, so TearDown puts them back.
 */
#include "editor/view/EditorControls.h"

#include "highlight/DocumentSymbol.h"
#include "platform/BundlePicture.h"
#include "platform/Color.h"
#include "platform/PixelFont.h"
#include "platform/Resources.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr Color TextInk = 0x444444;
constexpr Color SeparatorInk = 0xCCCCCC;
// The version text and the icon of a function have this colour too, so a search for one of them
// must keep its column range clear of the others and of the frame.
constexpr Color FrameInk = 0x888888;
constexpr Color KnobInk = 0x555555;
constexpr Color White = 0xFFFFFF;

std::shared_ptr<DocumentSymbol> symbol(const std::u32string& name, int offset, const std::u32string& type)
{
    return std::make_shared<DocumentSymbol>(name, offset, type);
}

// A shown bar of fixed size offscreen; the menu answered by a script instead of a user.
class EditorControlsTest : public ::testing::Test {
protected:
    static constexpr int Width = 420;
    static constexpr int Height = 22;
    static constexpr int KnobWidth = 7; // half of knobImage.bmp

    void SetUp() override
    {
        BundlePicture::forgetAll();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2"));
        // The seam runs while the menu exists, so whatever a test wants to know afterwards is
        // copied here: texts, check marks, the number of icons and a picture.
        EditorControls::setMenuSeam([this](QMenu& menu, const QPoint& position) -> QAction* {
            ++menusShown;
            menuPosition = position;
            menuItems.clear();
            for (QAction* action : menu.actions())
                menuItems.push_back(action);
            menuTexts.clear();
            menuChecked.clear();
            menuItemsWithIcons = 0;
            menuPicture = menu.grab().toImage();
            for (QAction* action : menuItems) {
                menuTexts.push_back(action->text().toStdString());
                // An entry that cannot be checked is recorded as unchecked, which keeps
                // menuChecked parallel to menuTexts.
                menuChecked.push_back(action->isCheckable() && action->isChecked());
                menuItemsWithIcons += action->isCheckable() && !action->icon().isNull() ? 1 : 0;
            }
            // A negative choice returns null, which stands for dismissing the menu. A number past
            // the last entry makes at() throw instead of reading outside the vector.
            return choose < 0 ? nullptr : menuItems.at(static_cast<std::size_t>(choose));
        });
        bar->resize(Width, Height);
        bar->show();
        // A fatal failure here makes the test framework skip the test body, so no test measures a
        // bar that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    }

    void TearDown() override
    {
        // The seam captures this fixture and is held statically, so it must be dropped before the
        // fixture is destroyed, or the next menu would call into a dead object.
        EditorControls::setMenuSeam(nullptr);
        Resources::setFolderOverride(QString());
        BundlePicture::forgetAll();
        QCoreApplication::setApplicationVersion(QString());
    }

    // Measures with the bar as the paint device, so the expected widths rest on the same font and
    // resolution as the painting. The result is fractional; callers add the padding first and then
    // truncate, as the expected section widths require.
    double widthOf(const QString& text) const
    {
        return QFontMetricsF(PixelFont::make(QStringLiteral("System"), EditorControls::fontSize), bar.get())
            .horizontalAdvance(text);
    }

    // Renders the widget synchronously, without an event loop, so a change made just before is
    // already in the image.
    QImage grab() { return bar->grab().toImage(); }
    static Color at(const QImage& image, int x, int y) { return fromQColor(image.pixelColor(x, y)); }

    // Whether a pixel of the colour lies in the columns left <= x < right.
    static bool hasColour(const QImage& image, Color colour, int left, int right)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
                if (at(image, x, y) == colour)
                    return true;
        return false;
    }

    // The leftmost column in left <= x < right holding the colour; -1 when none.
    static int firstColumnOf(const QImage& image, Color colour, int left, int right)
    {
        // Columns are the outer loop here, so the first hit is the leftmost one whatever its row.
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (at(image, x, y) == colour)
                    return x;
        return -1;
    }

    // Text drawn from x: its first inked column lies within the first glyph's side bearing.
    static void expectTextAt(const QImage& image, int searchFrom, int x, int searchTo)
    {
        // Missing text fails as well: the search then gives -1, which is below x.
        const int first = firstColumnOf(image, TextInk, searchFrom, searchTo);
        EXPECT_GE(first, x) << "text expected from " << x;
        EXPECT_LE(first, x + 2) << "text expected from " << x;
    }

    // Replaces both handlers. The list is captured by value, so it outlives the caller's argument,
    // and choices are appended to selected in the order they are raised.
    void bindSymbols(std::vector<std::shared_ptr<DocumentSymbol>> symbols)
    {
        bar->events.GetSymbols = [symbols](EditorControls&) { return symbols; };
        bar->events.SymbolSelected = [this](EditorControls&, const std::shared_ptr<DocumentSymbol>& chosen) {
            selected.push_back(chosen);
        };
    }

    std::unique_ptr<EditorControls> bar = std::make_unique<EditorControls>();
    // Index into the menu as shown, which is sorted by offset, not into the list passed to
    // bindSymbols.
    int choose = -1;
    int menusShown = 0;
    QPoint menuPosition;
    // The menu's items live only while it is up.
    std::vector<QAction*> menuItems;
    int menuItemsWithIcons = 0;
    std::vector<std::string> menuTexts;
    std::vector<bool> menuChecked;
    QImage menuPicture;
    std::vector<std::shared_ptr<DocumentSymbol>> selected;
};

TEST_F(EditorControlsTest, ANewBarShowsItsDefaultsBetweenSeparatorsOnTheBackground)
{
    EXPECT_EQ(bar->Text(), QStringLiteral("<No selected symbol>"));
    EXPECT_EQ(bar->TextSelectionInfo(), QStringLiteral("1:0"));
    const QImage image = grab();

    // Five pixels of padding on either side of the text make the 10; the symbol section adds the
    // knob and the five pixels after it. The sum is truncated as a whole.
    const int infoWidth = static_cast<int>(widthOf(QStringLiteral("1:0")) + 10);
    const int symbolsWidth = static_cast<int>(widthOf(QStringLiteral("<No selected symbol>")) + 10 + KnobWidth + 5);
    EXPECT_EQ(bar->SelectionInfoWidth(), infoWidth);
    EXPECT_EQ(bar->SymbolsWidth(), symbolsWidth);

    expectTextAt(image, 0, 5, infoWidth);
    // The search starts one column after the separator, and the text is expected five columns
    // after it.
    expectTextAt(image, infoWidth + 1, infoWidth + 5, infoWidth + symbolsWidth);
    // An icon of a symbol without a known kind would be filled with this grey, so its absence from
    // the section's first columns shows that no icon is drawn.
    EXPECT_FALSE(hasColour(image, 0x888888, infoWidth + 1, infoWidth + 20)) << "no icon";
    for (const int x : {infoWidth, infoWidth + symbolsWidth})
        for (const int y : {0, Height / 2, Height - 1})
            EXPECT_EQ(at(image, x, y), SeparatorInk) << x << "," << y;
    for (const int y : {0, Height / 2, Height - 1}) {
        EXPECT_EQ(at(image, 0, y), FrameInk);
        EXPECT_EQ(at(image, Width - 1, y), FrameInk);
    }

    // The knob ends five pixels inside the section, the version two pixels inside the bar.
    const int knobLeft = infoWidth + symbolsWidth - KnobWidth - 5;
    // The search begins left of the knob, so a knob drawn too early is caught. The expected column
    // is knobLeft + 1 because the picture's own first column holds none of this ink.
    EXPECT_EQ(firstColumnOf(image, KnobInk, knobLeft - 5, knobLeft + KnobWidth + 5), knobLeft + 1);
    const int versionLeft = static_cast<int>(Width - widthOf(QStringLiteral("1.2")) - 2);
    // The range stops before the last two columns, since the frame at Width - 1 has the same
    // colour and would satisfy the check by itself.
    EXPECT_TRUE(hasColour(image, FrameInk, versionLeft, Width - 2)) << "the version";
    EXPECT_FALSE(hasColour(image, FrameInk, infoWidth + symbolsWidth + 1, versionLeft - 1));

    // Where nothing else is drawn the background picture shows, stretched to the bar.
    const QImage back = Resources::loadPicture(QStringLiteral("plasticBack.bmp"));
    ASSERT_FALSE(back.isNull());
    // Samples halfway between the symbol section and the version, where neither draws. Rows are
    // compared one to one with column 0 of the picture, so the stretching may only show
    // horizontally.
    for (const int y : {0, 5, Height - 1})
        EXPECT_EQ(at(image, (infoWidth + symbolsWidth + versionLeft) / 2, y), fromQColor(back.pixelColor(0, y))) << y;
}

TEST_F(EditorControlsTest, SettingTheTextOrSymbolMovesTheSectionsAtOnceAndRepaints)
{
    grab();
    const int infoWidth = bar->SelectionInfoWidth();
    const int symbolsWidth = bar->SymbolsWidth();

    // No event loop runs between the setter and the width checks: the setter measured the sections.
    bar->setTextSelectionInfo(QStringLiteral("120:45"));
    const int longerInfo = static_cast<int>(widthOf(QStringLiteral("120:45")) + 10);
    EXPECT_EQ(bar->SelectionInfoWidth(), longerInfo);
    EXPECT_EQ(bar->SymbolsWidth(), symbolsWidth);
    QImage image = grab();
    EXPECT_EQ(at(image, longerInfo, Height / 2), SeparatorInk);
    EXPECT_EQ(at(image, longerInfo + symbolsWidth, Height / 2), SeparatorInk);
    // The old separator column must have been painted over, not merely joined by a second
    // separator.
    EXPECT_NE(at(image, infoWidth, Height / 2), SeparatorInk);

    const auto method = symbol(U"drawAll", 40, U"Method");
    bar->setCurrentSymbol(method);
    EXPECT_EQ(bar->Text(), QStringLiteral("drawAll"));
    // The icon adds its own size and two pixels to the width the name alone would need.
    const int withIcon =
        static_cast<int>(widthOf(QStringLiteral("drawAll")) + 10 + KnobWidth + 5) + EditorControls::iconSize + 2;
    EXPECT_EQ(bar->SymbolsWidth(), withIcon);
    image = grab();
    // Centres the icon vertically: with 11 pixels in a bar of 22 the integer division puts its top
    // at row 5.
    const int iconTop = (Height - EditorControls::iconSize) / 2;
    // Both opposite corners of the icon have the fill of a method, and the column before it does
    // not, which pins its place as well as its size.
    EXPECT_EQ(at(image, longerInfo + 5, iconTop), 0x82A3D5);
    EXPECT_EQ(at(image, longerInfo + 5 + 10, iconTop + 10), 0x82A3D5);
    EXPECT_NE(at(image, longerInfo + 4, iconTop), 0x82A3D5);
    // With an 11-pixel icon the search starts at column 16 of the section, just past the icon, and
    // the text is due at column 20.
    expectTextAt(image, longerInfo + 5 + EditorControls::iconSize, longerInfo + EditorControls::iconSize + 9,
                 longerInfo + withIcon);

    bar->setCurrentSymbol(nullptr);
    EXPECT_EQ(bar->Text(), QStringLiteral("<No selected symbol>"));
    image = grab();
    EXPECT_FALSE(hasColour(image, 0x82A3D5, 0, Width));
    expectTextAt(image, longerInfo + 1, longerInfo + 5, longerInfo + 20);
}

TEST_F(EditorControlsTest, OnlyAClickInTheSymbolSectionBothEndsIncludedOpensTheMenu)
{
    bindSymbols({symbol(U"main", 0, U"function")});
    // This bar is never shown or grabbed. Its symbol section therefore runs from 0 to 0, and as
    // both ends count, 0 is the one column that opens the menu. The static seam serves this bar
    // too, so menusShown counts its menu.
    auto hidden = std::make_unique<EditorControls>();
    hidden->events.GetSymbols = bar->events.GetSymbols;
    // Before the first paint both widths are 0.
    EXPECT_FALSE(hidden->Event_MouseDown(1, 5));
    EXPECT_TRUE(hidden->Event_MouseDown(0, 5));
    EXPECT_EQ(menusShown, 1);

    grab();
    const int left = bar->SelectionInfoWidth();
    const int right = left + bar->SymbolsWidth();
    const struct {
        int x;
        bool opens;
    } clicks[] = {{left - 1, false}, {left, true}, {(left + right) / 2, true}, {right, true}, {right + 1, false},
                  {Width - 3, false}};
    for (const auto& click : clicks) {
        menusShown = 0;
        // The y of 100 lies below the 22-pixel bar on purpose: the column alone decides.
        EXPECT_EQ(bar->Event_MouseDown(click.x, 100), click.opens) << click.x;
        EXPECT_EQ(menusShown, click.opens ? 1 : 0) << click.x;
    }
    menusShown = 0;
    // Goes through Qt's mouse events rather than calling the handler, and the count of one shows
    // that press and release together open a single menu.
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, QPoint((left + right) / 2, 5));
    EXPECT_EQ(menusShown, 1) << "a real press";
}

TEST_F(EditorControlsTest, TheMenuListsTheOwnersSymbolsByOffsetAndChecksTheCurrentOnes)
{
    grab();
    EXPECT_FALSE(bar->Event_MouseDown(bar->SelectionInfoWidth(), 5)) << "no handler";
    bar->events.GetSymbols = [](EditorControls&) { return std::vector<std::shared_ptr<DocumentSymbol>>{}; };
    EXPECT_FALSE(bar->Event_MouseDown(bar->SelectionInfoWidth(), 5)) << "no symbols";
    EXPECT_EQ(menusShown, 0);

    bindSymbols({symbol(U"Shape", 120, U"class"), symbol(U"init", 5, U"METHOD"), symbol(U"draw", 60, U"method"),
                 symbol(U"helper", 60, U"function")});
    EXPECT_TRUE(bar->Event_MouseDown(bar->SelectionInfoWidth(), 5));
    // Offsets 5, 60, 60 and 120 give the order, and the two at 60 stay as the owner listed them.
    // Methods are indented by four blanks whatever the case of their type.
    EXPECT_EQ(menuTexts, (std::vector<std::string>{"    init", "    draw", "helper", "Shape"}));
    EXPECT_EQ(menuChecked, (std::vector<bool>{false, false, false, false})) << "no current symbol";

    // This object is not in the owner's list and shares no name with it, so the check marks can
    // only come from comparing offsets.
    bar->setCurrentSymbol(symbol(U"other", 60, U"function"));
    EXPECT_TRUE(bar->Event_MouseDown(bar->SelectionInfoWidth(), 5));
    EXPECT_EQ(menuChecked, (std::vector<bool>{false, true, true, false})) << "both entries at the current offset";
    EXPECT_EQ(menuItemsWithIcons, 4) << "checkable, with an icon";
    EXPECT_TRUE(selected.empty()) << "dismissed";
    EXPECT_EQ(bar->Text(), QStringLiteral("other"));
}

TEST_F(EditorControlsTest, TheMenuShowsATabAsABlankAndAnAmpersandAsItself)
{
    grab();
    bindSymbols({symbol(U"SUB BLEPeripheralInfo(\ttime AS DOUBLE, _", 5, U"function"), symbol(U"Sub A&B", 9, U"method")});
    EXPECT_TRUE(bar->Event_MouseDown(bar->SelectionInfoWidth(), 5));
    // In a Qt menu text a tab starts the shortcut column and a single ampersand marks a mnemonic,
    // so the tab becomes a blank and the ampersand is doubled to be shown as one.
    EXPECT_EQ(menuTexts, (std::vector<std::string>{"SUB BLEPeripheralInfo( time AS DOUBLE, _", "    Sub A&&B"}));
}

TEST_F(EditorControlsTest, AChoiceBecomesTheCurrentSymbolAndIsRaisedEveryTime)
{
    const auto draw = symbol(U"draw", 60, U"method");
    bindSymbols({symbol(U"Shape", 120, U"class"), draw});
    grab();
    choose = 0; // the menu's first entry: the lowest offset
    EXPECT_TRUE(bar->Event_MouseDown(bar->SelectionInfoWidth(), 5));
    // Compares pointers: the current symbol is the owner's object itself, not an equal copy.
    EXPECT_EQ(bar->currentSymbol(), draw);
    EXPECT_EQ(selected, (std::vector<std::shared_ptr<DocumentSymbol>>{draw}));
    EXPECT_EQ(bar->Text(), QStringLiteral("draw"));
    // No grab comes between the choice and this check, so the width must already be up to date
    // when Event_MouseDown returns.
    EXPECT_EQ(bar->SymbolsWidth(),
              static_cast<int>(widthOf(QStringLiteral("draw")) + 10 + KnobWidth + 5) + EditorControls::iconSize + 2)
        << "repainted at once";

    EXPECT_TRUE(bar->Event_MouseDown(bar->SelectionInfoWidth(), 5));
    EXPECT_EQ(selected.size(), 2u) << "choosing the current symbol again";

    bar->events.SymbolSelected = nullptr;
    choose = 1;
    EXPECT_TRUE(bar->Event_MouseDown(bar->SelectionInfoWidth(), 5));
    EXPECT_EQ(bar->Text(), QStringLiteral("Shape")) << "unhandled: still chosen";
}

// Nests the bar two levels deep so that a position relative to the parent would differ from the
// screen position. The offsets add up to 42 across, plus the info section's width, and 27 down;
// the click's own y of 3 plays no part.
TEST_F(EditorControlsTest, TheMenuOpensAtTheSymbolSectionsScreenCorner)
{
    QWidget window;
    window.resize(600, 100);
    auto* inner = new QWidget(&window);
    inner->setGeometry(30, 20, 500, 60);
    auto* placed = new EditorControls(inner);
    placed->setGeometry(12, 7, Width, Height);
    window.show();
    // Paints once so that SelectionInfoWidth is measured before it is used as the click position.
    placed->grab();
    placed->events.GetSymbols = [](EditorControls&) {
        return std::vector<std::shared_ptr<DocumentSymbol>>{symbol(U"main", 0, U"function")};
    };
    EXPECT_TRUE(placed->Event_MouseDown(placed->SelectionInfoWidth(), 3));
    EXPECT_EQ(menuPosition, window.mapToGlobal(QPoint(30 + 12 + placed->SelectionInfoWidth(), 20 + 7)));
}

TEST_F(EditorControlsTest, AnIconIsASquareInTheKindsColourWithItsFirstLetterInWhite)
{
    const struct {
        std::u32string kind;
        Color fill;
        // False for the empty kind, which has no first letter and leaves a plain square.
        bool letter;
    } kinds[] = {{U"Method", 0x82A3D5, true}, {U"mEtHoD", 0x82A3D5, true}, {U"class", 0x9393C0, true},
                 {U"CLASS", 0x9393C0, true},  {U"function", 0x888888, true}, {U"", 0x888888, false}};
    for (const auto& k : kinds) {
        const QImage icon = EditorControls::ImageForSymbol(k.kind);
        ASSERT_EQ(icon.size(), QSize(11, 11));
        EXPECT_EQ(at(icon, 0, 0), k.fill);
        EXPECT_EQ(at(icon, 10, 10), k.fill);
        EXPECT_EQ(hasColour(icon, White, 0, 11), k.letter);
        // Nothing but the fill and the letter: the text is not smoothed.
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 11; ++x)
                ASSERT_TRUE(at(icon, x, y) == k.fill || at(icon, x, y) == White);
    }
    // The letter keeps its case: an upper-case M and a lower-case m differ.
    EXPECT_NE(EditorControls::ImageForSymbol(U"Method"), EditorControls::ImageForSymbol(U"method"));
    EXPECT_EQ(EditorControls::ImageForSymbol(U"Module"), EditorControls::ImageForSymbol(U"Mx")) << "only the first letter";
}

TEST_F(EditorControlsTest, MissingPicturesAreLeftOutAndFoundOnceTheyAreBack)
{
    QTemporaryDir emptyBundle;
    Resources::setFolderOverride(emptyBundle.path());
    // The fixture's bar may already have loaded the pictures, and a cached one would hide that the
    // folder is empty.
    BundlePicture::forgetAll();
    auto bare = std::make_unique<EditorControls>();
    bare->resize(Width, Height);
    bare->show();
    QImage image = bare->grab().toImage();
    const int symbolsEnd = bare->SelectionInfoWidth() + bare->SymbolsWidth();
    EXPECT_EQ(bare->SymbolsWidth(), static_cast<int>(widthOf(QStringLiteral("<No selected symbol>")) + 10 + 5))
        << "no knob, no room for it";
    EXPECT_FALSE(hasColour(image, KnobInk, 0, Width));
    EXPECT_EQ(at(image, symbolsEnd, Height / 2), SeparatorInk) << "the rest is drawn";
    EXPECT_TRUE(hasColour(image, TextInk, 0, Width));

    // The cache is deliberately not cleared this time: a failed load must not be remembered, so
    // the next paint has to find the knob and widen the section by it.
    Resources::setFolderOverride(QString());
    image = bare->grab().toImage();
    EXPECT_TRUE(hasColour(image, KnobInk, 0, Width));
    EXPECT_EQ(bare->SymbolsWidth(), static_cast<int>(widthOf(QStringLiteral("<No selected symbol>")) + 10 + 5) +
                                        KnobWidth);
}

} // namespace

// Qt's text layout ends a line at U+2028 and its measuring stops at U+009C: a name holding them was
// cut off in the bar past its section, clicks on its right part did nothing, and its menu item
// took two rows. Both now show as the box of a character without a glyph, as U+0000 does.
TEST_F(EditorControlsTest, ANameWithSeparatorsShowsWholeInItsSectionAndOnOneRowOfTheMenu)
{
    const std::u32string name = U"Alpha(a\u2028b, c\u009Cd)";
    // Joined from parts because a string built from a literal would end at its first U+0000. Both
    // names have 15 characters and differ only at the two separators.
    const std::u32string boxed = std::u32string(U"Alpha(a") + U'\0' + U"b, c" + U'\0' + U"d)";
    // Offset and type are the same for both names, so any difference between two pictures comes
    // from the name. Returns the bar's image and the menu picture that the seam took during the
    // click.
    const auto shown = [this](const std::u32string& text) {
        bar->setCurrentSymbol(symbol(text, 4, U"function"));
        bindSymbols({bar->currentSymbol()});
        const QImage image = grab();
        EXPECT_TRUE(bar->Event_MouseDown(bar->SelectionInfoWidth(), 5));
        return std::make_pair(image, menuPicture);
    };
    const auto [boxedBar, boxedMenu] = shown(boxed);
    const auto [barImage, menuImage] = shown(name);
    EXPECT_EQ(barImage, boxedBar);
    EXPECT_EQ(menuImage, boxedMenu);

    // The name ends before the knob, and a click on its last inked column opens the menu.
    const int left = bar->SelectionInfoWidth();
    const int knobLeft = left + bar->SymbolsWidth() - KnobWidth - 5;
    int lastInk = -1;
    // Scans to the bar's right edge rather than the section's, so text running past the section is
    // noticed. The knob and the version have other inks and do not count.
    for (int x = left + EditorControls::iconSize + 9; x < Width; ++x)
        if (hasColour(barImage, TextInk, x, x + 1))
            lastInk = x;
    EXPECT_GT(lastInk, left);
    EXPECT_LT(lastInk, knobLeft);
    menusShown = 0;
    EXPECT_TRUE(bar->Event_MouseDown(lastInk, 5));
    EXPECT_EQ(menusShown, 1);
}
