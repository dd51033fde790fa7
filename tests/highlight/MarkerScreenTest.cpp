#include "highlight/MarkerScreen.h"

#include "platform/LineStartFilter.h"
#include "platform/RegexException.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/platform/EngineReference.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

BlockMarker marker(const std::u32string& pattern)
{
    BlockMarker m;
    m.pattern.setPattern(pattern);
    return m;
}

// Both ways of the screen on one text.
int screened(const MarkerScreen& screen, std::u32string_view text)
{
    return screen.firstHit(text, !LineStartFilter::holdsLineBreak(text));
}

} // namespace

// Random lists of the markers syntax definitions use (most start a line, some do not, some require
// a character, some see letters outside ASCII) and random texts rich in what the quick answers
// look at (first characters, blanks, line ends, the required characters, letters whose other case
// lies outside ASCII): the first marker hitting a text is the one each marker's own search by the
// engine (its interpreter and its JIT) finds first.
TEST(MarkerScreen, FindsTheMarkerThatTheEngineFindsFirst)
{
    const std::vector<std::u32string> patterns = {
        U"^(?:Sub|Function)\\b",
        U"^If\\b(?:[^\"!]|\"[^\"]*\")*\\bThen[ \\t]*(?:!.*)?$",
        U"^Else(?:If)?\\b",
        U"^[ \\t]*End\\b",
        U"^[ \\t]+Loop",
        U"^(?:(?!\\bREM\\b)(?:[^\"!\\r\\n]|\"[^\"\\r\\n]*\"))*[ \\t]_[ \\t]*(?:![^\\r\\n]*)?$",
        U"_\\s*$",
        U"\\{",
        U"^\\}",
        U"Then",
        U"^k",
        U"^\u00e9t\u00e9",
        U"(?i)x_K",
        U"^$",
        U"",
        U"^\\s*#",
    };
    const std::vector<char32_t> alphabet = {U' ',  U'\t', U'S', U'u', U'b', U'E', U'n', U'd', U'I', U'f',
                                            U'k',  U'K',  U'x', U'_', U'{', U'}', U'#', U'!', U'\r', U'\n',
                                            U'\u212A', U'\u00e9', U'\u00c9', U'"'};
    const std::vector<std::u32string> words = {U"Sub",  U"Function", U"If ", U" Then", U"Else", U"End",
                                               U"Loop", U" _",       U"REM",  U"t\u00e9"};
    std::mt19937 random(20261214);
    const auto below = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    int hits = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<BlockMarker> markers;
        std::vector<std::unique_ptr<EngineReference>> engines;
        const std::size_t count = 1 + below(6);
        for (std::size_t k = 0; k < count; ++k) {
            const std::u32string& pattern = patterns[below(patterns.size())];
            markers.push_back(marker(pattern));
            engines.push_back(std::make_unique<EngineReference>(pattern, true));
        }
        const MarkerScreen screen(markers);
        for (int line = 0; line < 60; ++line) {
            std::u32string text;
            const std::size_t pieces = below(7);
            for (std::size_t p = 0; p < pieces; ++p) {
                if (random() % 2 == 0)
                    text += words[below(words.size())];
                else
                    text += alphabet[below(alphabet.size())];
            }
            int expected = -1;
            for (std::size_t k = 0; k < count && expected < 0; ++k) {
                const bool interpreted = !engines[k]->find(0, text, 0).empty();
                ASSERT_EQ(!engines[k]->find(1, text, 0).empty(), interpreted) << shown(markers[k].pattern.pattern());
                if (interpreted)
                    expected = static_cast<int>(k);
            }
            hits += expected >= 0;
            std::string list;
            for (const BlockMarker& m : markers)
                list += shown(m.pattern.pattern()) + " ";
            ASSERT_EQ(screened(screen, text), expected) << "in " << shown(text) << " of " << list;
            ASSERT_EQ(MarkerScreen::firstHit(markers, text), expected) << "in " << shown(text) << " of " << list;
        }
    }
    // The property means little if markers seldom hit.
    EXPECT_GT(hits, 300 * 60 / 10);
}

TEST(MarkerScreen, ScreensOnlyWhatALineCanTell)
{
    // Past the markers a screen tells about at a glance, the rest are searched in turn.
    std::vector<BlockMarker> many;
    for (int k = 0; k < 70; ++k)
        many.push_back(marker(U"^x" + std::u32string(1, static_cast<char32_t>(U'a' + k % 26)) + U"\\b"));
    many.push_back(marker(U"^yz"));
    const MarkerScreen screen(many);
    EXPECT_EQ(screened(screen, U"yz"), 70);
    EXPECT_EQ(screened(screen, U"xc"), 2);
    EXPECT_EQ(screened(screen, U"q\nyz"), 70);
    EXPECT_EQ(screened(screen, U"q"), -1);

    // A marker whose search cannot tell within its match limit does not hit; one that does not
    // compile raises its error once the markers before it have not hit.
    std::vector<BlockMarker> limited = {marker(U"^(a+)+$"), marker(U"^a")};
    limited[0].pattern.setMatchLimit(1000);
    const MarkerScreen limitedScreen(limited);
    EXPECT_EQ(screened(limitedScreen, std::u32string(30, U'a') + U"c"), 1);
    EXPECT_EQ(MarkerScreen::firstHit(limited, std::u32string(30, U'a') + U"c"), 1);
    const std::vector<BlockMarker> broken = {marker(U"^Sub"), marker(U"^(If"), marker(U"^End")};
    const MarkerScreen brokenScreen(broken);
    EXPECT_EQ(screened(brokenScreen, U"Sub x"), 0);
    EXPECT_THROW(screened(brokenScreen, U"End"), RegexException);
    EXPECT_THROW(MarkerScreen::firstHit(broken, U"End"), RegexException);
    const std::vector<BlockMarker> none;
    EXPECT_EQ(MarkerScreen(none).firstHit(U"x", true), -1);
}
