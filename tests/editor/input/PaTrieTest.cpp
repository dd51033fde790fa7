/*
 * Drives PaTrie through addKey and wordsForPrefix and checks both what is listed and what the
 * caller's common-start argument holds afterwards. A table covers splits, case, dots and prefixes
 * that match nothing; further tests look at the nodes addKey answers, at words added between two
 * listings, and at random words compared with a sorted set. The tests share no trie, so each one
 * depends only on the keys it adds itself, in the order it adds them.
 */
#include "editor/input/PaTrie.h"
#include "editor/input/PaTrieNode.h"
#include "platform/CaseFold.h"
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::u32string>;

// Put into the common-start argument before a call, so that a value left alone can be told from
// one set to the empty string. It must be a text that no listing here could yield.
const std::u32string untouched = U"<untouched>";

// The quotes keep an empty word visible in a failure message: the words "" and "a" come out as ''
// 'a' with a space after each.
std::string show(const Words& words)
{
    std::string out;
    for (const std::u32string& word : words) {
        out += '\'';
        out += TextConvert::toUtf8(word);
        out += "' ";
    }
    return out;
}

// The order of the added words matters, because the first one to store a letter decides the case
// in which later words show it.
struct ListingCase {
    const char* what;
    Words added;
    // May hold dots: the part before the last dot selects a member tree, with case ignored, and
    // the rest filters the words in it.
    std::u32string prefix;
    // Compared exactly, in order and in case. Members stand here without their head, so
    // "Graphics.drawLine" is listed as "drawLine".
    Words listed;
    // nullopt: the caller's value stays as it was.
    std::optional<std::u32string> longestCommonPrefix;
};

TEST(PaTrieTest, AdditionsAndPrefixesListTheWordsAndTheirCommonStart)
{
    // In the first case "Activity" follows "ACOS": it reuses the stored "A" and "C" and brings
    // only "tivity", so it is listed as "ACtivity". An empty last part of the prefix gives an
    // empty common start even when a single word is listed, as "math." does with "erf"; a prefix
    // without a match leaves the argument alone instead.
    const ListingCase cases[] = {
        {"splits keep each fragment's first letter case", {U"ABS", U"ACOS", U"Activity", U"AND"}, U"a",
         {U"ABS", U"ACOS", U"ACtivity", U"AND"}, U"A"},
        {"a later key shares the stored case", {U"PRINT", U"private"}, U"pr", {U"PRINT", U"PRIvate"}, U"PRI"},
        {"the empty prefix lists the top level only, with an empty common start",
         {U"Graphics", U"Graphics.drawLine", U"Gosub"}, U"", {U"Gosub", U"Graphics"}, U""},
        {"siblings ordered by first letter with case ignored", {U"Goto", U"for", U"End", U"dim", U"#If"}, U"",
         {U"#If", U"dim", U"End", U"for", U"Goto"}, U""},
        {"no match", {U"print"}, U"z", {}, std::nullopt},
        {"a mismatch inside a fragment", {U"print"}, U"prx", {}, std::nullopt},
        {"a prefix longer than every word", {U"print"}, U"printer", {}, std::nullopt},
        {"a prefix ending inside a fragment", {U"PRINT"}, U"prin", {U"PRINT"}, U"PRINT"},
        {"a word ending at a split point", {U"ABS", U"AB"}, U"a", {U"AB", U"ABS"}, U"AB"},
        {"a word added again in another case", {U"PRINT", U"print"}, U"p", {U"PRINT"}, U"PRINT"},
        {"a word that ends at a split point added again", {U"ABS", U"AB", U"ab"}, U"a", {U"AB", U"ABS"}, U"AB"},
        {"a word that ends at a split point added a third time", {U"ABS", U"AB", U"AB", U"AB"}, U"", {U"AB", U"ABS"},
         U""},
        {"members after the dot", {U"Graphics", U"Graphics.drawLine", U"Graphics.drawRect", U"Graphics.fill"},
         U"graphics.DR", {U"drawLine", U"drawRect"}, U"draw"},
        {"every member after a bare dot", {U"Graphics", U"Graphics.fill", U"Graphics.drawLine"}, U"Graphics.",
         {U"drawLine", U"fill"}, U""},
        {"members of a head the prefix only starts", {U"Graphics", U"Graphics.drawLine"}, U"Graphic.d", {},
         std::nullopt},
        {"members of a member without a tree", {U"Graphics", U"Graphics.drawLine"}, U"Graphics.drawLine.x", {},
         std::nullopt},
        {"a head without members", {U"Graphics"}, U"Graphics.d", {}, std::nullopt},
        {"a new head becomes a word", {U"Math.erf"}, U"Ma", {U"Math"}, U"Math"},
        {"a new head's member", {U"Math.erf"}, U"math.", {U"erf"}, U""},
        {"a head with an empty member part has an empty member tree", {U"Graphics."}, U"Graphics.", {}, U""},
        {"a key that starts with a dot goes to the root's members", {U".x", U"y"}, U".", {U"x"}, U""},
        {"two dots make three levels", {U"a.b.c", U"a.b.d"}, U"A.B.", {U"c", U"d"}, U""},
        {"a head ending inside a stored word splits it", {U"BLECharacteristic", U"BLE.connect"}, U"ble.c",
         {U"connect"}, U"connect"},
        {"that head is listed as a word", {U"BLECharacteristic", U"BLE.connect"}, U"BL",
         {U"BLE", U"BLECharacteristic"}, U"BLE"},
        {"the same words in the other order", {U"BLE.connect", U"BLECharacteristic"}, U"BL",
         {U"BLE", U"BLECharacteristic"}, U"BLE"},
        {"the same members in the other order", {U"BLE.connect", U"BLECharacteristic"}, U"BLE.",
         {U"connect"}, U""},
        {"characters beyond ASCII", {U"Straße", U"STRASSE", U"Ärger", U"ärgern"}, U"ä", {U"Ärger", U"Ärgern"},
         U"Ärger"},
    };
    for (const ListingCase& c : cases) {
        // A new trie for each case, since words left from an earlier one would change both the
        // listing and the stored case.
        PaTrie trie;
        for (const std::u32string& key : c.added)
            trie.addKey(key, Variant());
        std::u32string common = untouched;
        const Words listed = trie.wordsForPrefix(c.prefix, common);
        EXPECT_EQ(listed, c.listed) << c.what << ": " << show(listed);
        EXPECT_EQ(common, c.longestCommonPrefix.value_or(untouched)) << c.what << ": " << TextConvert::toUtf8(common);
    }
}

TEST(PaTrieTest, AddKeyAnswersTheNodeThatHoldsTheWordAndItsData)
{
    PaTrie trie;
    // Neither an empty key nor an empty member part has a node to answer, but "Graphics." still
    // adds its head as a word, which the listing below shows.
    EXPECT_EQ(trie.addKey(U"", Variant(1)), nullptr);
    EXPECT_EQ(trie.addKey(U"Graphics.", Variant(1)), nullptr);
    std::u32string common;
    EXPECT_TRUE(trie.wordsForPrefix(U"", common) == Words{U"Graphics"});

    PaTrieNode* abs = trie.addKey(U"ABS", Variant(1));
    ASSERT_NE(abs, nullptr);
    EXPECT_EQ(abs->Data, Variant(1));

    // The split turns the node 'ABS' into the branch 'AB' with the children 'S', which keeps the
    // old word's data, and an empty key, which holds the new word; adding the word again reaches
    // that same child.
    PaTrieNode* ab = trie.addKey(U"AB", Variant(2));
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->Key, U"");
    EXPECT_EQ(ab->Data, Variant(2));
    EXPECT_EQ(abs->Key, U"AB");
    EXPECT_TRUE(abs->isIntermediate());
    EXPECT_TRUE(abs->Data.isNil());
    // Asserted because the indexes below need both children. They stand in the order the split
    // made them, "S" first, although a listing names "AB" before "ABS".
    ASSERT_EQ(abs->SubNodes.size(), 2u);
    EXPECT_EQ(abs->SubNodes[0]->Key, U"S");
    EXPECT_EQ(abs->SubNodes[0]->Data, Variant(1));
    EXPECT_EQ(abs->SubNodes[1].get(), ab);
    // Adding the word in another case makes no new node: the same child is answered and its data
    // goes from 2 to 3.
    EXPECT_EQ(trie.addKey(U"ab", Variant(3)), ab);
    EXPECT_EQ(ab->Data, Variant(3));
    EXPECT_TRUE(abs->isIntermediate());

    PaTrieNode* member = trie.addKey(U"Graphics.drawLine", Variant(4));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->Key, U"drawLine");
    EXPECT_EQ(member->Data, Variant(4));
}

TEST(PaTrieTest, WordsAddedAfterAListingAreSortedIntoTheNextOne)
{
    // The listing between the two rounds of additions is the point: words that arrive after it
    // must still come out in order.
    PaTrie trie;
    for (const char32_t* word : {U"delta", U"beta"})
        trie.addKey(word, Variant());
    std::u32string common;
    // The extra parentheses are needed because the macro would split its argument at the comma
    // inside the braces.
    EXPECT_TRUE(trie.wordsForPrefix(U"", common) == (Words{U"beta", U"delta"}));
    for (const char32_t* word : {U"alpha", U"charlie", U"betamax"})
        trie.addKey(word, Variant());
    EXPECT_TRUE(trie.wordsForPrefix(U"", common) == (Words{U"alpha", U"beta", U"betamax", U"charlie", U"delta"}));
}

// Against a plain reference: the distinct words with case ignored, sorted, filtered by prefix.
// Listing order with case-insensitive sibling order is exactly that order of the folded words,
// and the common start of a non-empty prefix is the common start of what it lists.
TEST(PaTrieTest, RandomWordsListAsTheSortedDistinctWordsOfAPrefix)
{
    // A fixed seed, with the remainder taken instead of a library distribution, gives the same
    // words on every platform.
    std::mt19937 random(14);
    // Two letters in both cases allow just 126 distinct folded words of one to six letters, so 60
    // additions bring many splits, repeats and words that start other words.
    const std::u32string alphabet = U"abAB";
    const auto randomWord = [&](std::size_t maxLength) {
        std::u32string word(1 + random() % maxLength, U'a');
        for (char32_t& c : word)
            c = alphabet[random() % alphabet.size()];
        return word;
    };
    for (int round = 0; round < 20; ++round) {
        PaTrie trie;
        std::set<std::u32string> reference;
        for (int i = 0; i < 60; ++i) {
            const std::u32string word = randomWord(6);
            trie.addKey(word, Variant());
            reference.insert(CaseFold::fold(word));
        }
        for (int i = 0; i < 40; ++i) {
            // randomWord makes at least one letter, so the empty prefix has to be put in by hand.
            const std::u32string prefix = i == 0 ? std::u32string() : randomWord(4);
            const std::u32string folded = CaseFold::fold(prefix);
            Words expected;
            for (const std::u32string& word : reference)
                if (word.compare(0, folded.size(), folded) == 0)
                    expected.push_back(word);
            std::u32string common = untouched;
            Words listed = trie.wordsForPrefix(prefix, common);
            // The case listed depends on which word came first, and the reference holds folded
            // words only.
            for (std::u32string& word : listed)
                word = CaseFold::fold(word);
            ASSERT_EQ(listed, expected) << "round " << round << " prefix " << TextConvert::toUtf8(prefix);
            if (expected.empty()) {
                EXPECT_EQ(common, untouched);
            } else if (prefix.empty()) {
                EXPECT_EQ(common, U"");
            } else {
                // Starts at the length of the first word and shrinks with each one: for "abba" and
                // "abbb" it goes from 4 to 3, leaving "abb". Capping the range at the shared
                // length keeps the comparison inside the first word.
                std::size_t shared = expected.front().size();
                for (const std::u32string& word : expected)
                    shared = std::min(shared, static_cast<std::size_t>(std::mismatch(word.begin(),
                        word.begin() + static_cast<std::ptrdiff_t>(std::min(word.size(), shared)),
                        expected.front().begin()).first - word.begin()));
                EXPECT_EQ(CaseFold::fold(common), expected.front().substr(0, shared))
                    << "prefix " << TextConvert::toUtf8(prefix);
            }
        }
    }
}

} // namespace
