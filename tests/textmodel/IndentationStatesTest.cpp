/*
 * Turns texts into state numbers and back, and holds the comparison of numbers against
 * CaseFold::equals on the texts. The first test tries every pair from a short list on one thread.
 * The second has four threads add and read their own texts at once, and judges their mismatch
 * counts after all are joined.
 */
#include "textmodel/IndentationStates.h"

#include "platform/CaseFold.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(IndentationStates, NumbersKeepTheSpellingAndTellStatesApartAsCaseFoldDoes)
{
    // Spellings that fold alike are one state, yet each keeps its own number and text.
    const std::vector<std::u32string> texts = {U"",       U"select", U"Select", U"SELECT", U"selects",
                                               U"k",      U"K",      U"\u212A", U"\u00e9t\u00e9",
                                               U"\u00c9T\u00c9", U"ss", U"\u00df", U"s"};
    for (const std::u32string& a : texts) {
        const IndentationStates::Number n = IndentationStates::number(a);
        EXPECT_EQ(IndentationStates::text(n), a);
        EXPECT_EQ(IndentationStates::number(a), n);
        for (const std::u32string& b : texts) {
            const IndentationStates::Number m = IndentationStates::number(b);
            // Equal numbers mean the very same spelling, so "select" and "Select" must differ here
            // and meet only through same().
            EXPECT_EQ(n == m, a == b);
            EXPECT_EQ(IndentationStates::same(n, m), CaseFold::equals(a, b))
                << std::string(a.begin(), a.end()) << " / " << std::string(b.begin(), b.end());
        }
    }
    EXPECT_EQ(IndentationStates::number(U""), IndentationStates::none);
}

TEST(IndentationStates, ThreadsAddingAndReadingStatesAtOnceEachFindTheirOwn)
{
    // States are read without a lock while others are added (past the first chunk of numbers).
    constexpr int perThread = 400;
    std::vector<std::thread> threads;
    // One count per thread, so no two threads write the same element; the counts are read only
    // after the joins.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            std::vector<IndentationStates::Number> numbers;
            for (int i = 0; i < perThread; ++i) {
                // The run of x and the two digits spell i uniquely, so no text repeats within a
                // thread, and the letter keeps threads apart. For t = 0 and i = 100 the text is
                // "threadaxxx41".
                const std::u32string text = U"thread" + std::u32string(1, static_cast<char32_t>(U'a' + t)) +
                                            std::u32string(static_cast<std::size_t>(i % 7 + 1), U'x') +
                                            std::u32string(1, static_cast<char32_t>(U'0' + i / 7 % 10)) +
                                            std::u32string(1, static_cast<char32_t>(U'0' + i / 70));
                numbers.push_back(IndentationStates::number(text));
                const bool sameAsFirst = IndentationStates::same(numbers.back(), numbers.front());
                if (IndentationStates::text(numbers.back()) != text || sameAsFirst != (i == 0))
                    ++wrong[static_cast<std::size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
