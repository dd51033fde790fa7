// B2: 10,000 keys typed at the start of line 499,999 of a loaded file, each sent through the text
// storage and the line table as the editor does per keystroke; every 40th key is Return.
#include "Cases.h"
#include "Measure.h"
#include "ModelDocument.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int caretLine = 499999;
constexpr int keyCount = 10000;
constexpr int returnEvery = 40;

// The result depends on i alone, so the check after the run can rebuild the typed text without
// having stored it. Counting from 1, key 1 is 'b', key 26 is 'a' and key 40 is a Return in place
// of 'o'.
char32_t keyAt(int i)
{
    return i % returnEvery == 0 ? U'\n' : static_cast<char32_t>(U'a' + i % 26);
}

// The table the loop left behind must be the one a fresh split of the same text makes.
bool sameAsAFreshSplit(ModelDocument& document)
{
    LineManager fresh(document.buffer, ModelDocument::tabWidth);
    fresh.setText(document.buffer.Length());
    if (fresh.Count() != document.lines.Count())
        return false;
    for (int i = 0; i < fresh.Count(); ++i) {
        const auto a = fresh.getLine(i);
        const auto b = document.lines.getLine(i);
        if (a->Offset() != b->Offset() || a->Length() != b->Length() || a->delimiterLength != b->delimiterLength)
            return false;
    }
    return true;
}

} // namespace

int runTyping(const std::string& file)
{
    ModelDocument document;
    document.load(file);
    // Lines count from 0, so this asks for the 500,000th; a null result means the file is too
    // short for the case.
    const auto caret = document.lines.getLine(caretLine);
    if (!caret) {
        std::fprintf(stderr, "the file has fewer than %d lines\n", caretLine + 1);
        return 1;
    }
    const int length = document.buffer.Length();
    const int first = caret->Offset();
    int offset = first;
    // What surrounds the caret must come out unchanged around the typed keys.
    constexpr int context = 200;
    // The 499,999 lines above each end in at least one character of line break, so there are 200
    // characters before first to read.
    const std::u32string before = document.buffer.getText(first - context, context);
    const std::u32string after = document.buffer.getText(first, context);

    std::vector<double> keys;
    std::vector<double> returns;
    keys.reserve(keyCount);
    const double rssBefore = Measure::residentMiB();
    const auto loopStart = Measure::Clock::now();
    for (int i = 1; i <= keyCount; ++i) {
        const std::u32string key(1, keyAt(i));
        const auto start = Measure::Clock::now();
        // Both calls describe the same edit, nothing removed and key inserted at offset, so the
        // pair is timed as one keystroke.
        document.buffer.replace(offset, 0, key);
        document.lines.replace(offset, 0, key, true);
        keys.push_back(Measure::microsecondsBetween(start, Measure::Clock::now()));
        if (key[0] == U'\n')
            returns.push_back(keys.back());
        ++offset;
    }
    const double total = Measure::millisecondsSince(loopStart);
    const double rssAfter = Measure::residentMiB();

    // Sorting loses the typing order, which is why the Return times were picked out inside the
    // loop. Of 10,000 keys the median is at index 5,000 and the 99th percentile at 9,900; of 250
    // Returns the median is at 125.
    std::sort(keys.begin(), keys.end());
    std::sort(returns.begin(), returns.end());
    Measure::figure("key_p50_us", keys[keyCount / 2], "us");
    Measure::figure("key_p99_us", keys[keyCount * 99 / 100], "us");
    Measure::figure("key_max_us", keys.back(), "us");
    Measure::figure("return_key_p50_us", returns[returns.size() / 2], "us");
    Measure::figure("typing_total_ms", total, "ms");
    Measure::figure("rss_delta_typing_mib", rssAfter - rssBefore, "MiB");
    Measure::count("lines_after", document.lines.Count());
    // Key 10,000 is itself a Return, the 250th, so the caret should stand 250 lines below
    // caretLine.
    Measure::count("caret_line_after", document.lines.getLineNumberForOffset(offset, 0));

    std::u32string typed;
    for (int i = 1; i <= keyCount; ++i)
        typed += keyAt(i);
    const bool textOk = document.buffer.Length() == length + keyCount
        && document.buffer.getText(first - context, context) == before
        && document.buffer.getText(first, keyCount) == typed
        && document.buffer.getText(first + keyCount, context) == after;
    // Worked out apart from textOk, so that both results are printed even when one fails.
    const bool tableOk = sameAsAFreshSplit(document);
    Measure::count("typed_text_ok", textOk, "bool");
    Measure::count("line_table_ok", tableOk, "bool");
    return textOk && tableOk ? 0 : 1;
}
