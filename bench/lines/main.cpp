// Loads a generated document of a million lines and types into its middle, timing the gap buffer
// and the line table together as the editor drives them.
#include "platform/Baton.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "bench/Figures.h"

#include <QCoreApplication>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::u32string generateDocument(int lineCount)
{
    const std::u32string words[] = {U"dim", U"total", U"as", U"integer", U"=", U"count", U"+", U"1", U"print"};
    std::u32string text;
    text.reserve(static_cast<std::size_t>(lineCount) * 31);
    for (int i = 0; i < lineCount; ++i) {
        // Lines of 20 to 40 characters, about 30 on average.
        const int target = 20 + static_cast<int>((static_cast<long long>(i) * 7919) % 21);
        std::u32string line = U"  ";
        for (int w = i; static_cast<int>(line.size()) < target; ++w)
            line += words[static_cast<std::size_t>(w) % 9] + U" ";
        line.resize(static_cast<std::size_t>(target));
        text += line;
        if (i + 1 < lineCount)
            text += U'\n';
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    // The editor's main thread holds the baton, so every yield point of the table costs what it
    // costs in the program.
    QCoreApplication application(argc, argv);
    Baton::install();
    const int lineCount = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::u32string document = generateDocument(lineCount);

    GapBuffer buffer;
    LineManager lines(buffer, 4);
    const auto loadStart = Clock::now();
    buffer.setText(document);
    lines.setText(buffer.Length());
    const double loadTime = millisecondsSince(loadStart);

    std::vector<double> keystrokes;
    std::vector<double> tableShare;
    std::vector<double> returns;
    keystrokes.reserve(10000);
    int offset = lines.getLine(lineCount / 2)->Offset() + 2;
    for (int i = 1; i <= 10000; ++i) {
        const std::u32string typed = i % 40 == 0 ? lines.lineEnding : std::u32string(1, U'a' + i % 26);
        const auto start = Clock::now();
        buffer.replace(offset, 0, typed);
        const auto tableStart = Clock::now();
        lines.replace(offset, 0, typed, true);
        keystrokes.push_back(millisecondsSince(start));
        tableShare.push_back(millisecondsSince(tableStart));
        if (i % 40 == 0)
            returns.push_back(keystrokes.back());
        offset += static_cast<int>(typed.size());
    }
    const double first = keystrokes.front();
    const auto at = [](std::vector<double>& times, double fraction) {
        std::sort(times.begin(), times.end());
        return times[std::min(times.size() - 1, static_cast<std::size_t>(fraction * times.size()))];
    };

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("document: %d lines, %d characters\n", lines.Count(), buffer.Length());
    std::printf("load (GapBuffer.setText + LineManager.setText): %.1f ms\n", loadTime);
    std::printf("keystroke median: %.3f ms\n", at(keystrokes, 0.5));
    std::printf("keystroke p99: %.3f ms\n", at(keystrokes, 0.99));
    std::printf("keystroke max: %.3f ms\n", keystrokes.back());
    // The first change after a load gives the buffer its gap, copying the whole text once.
    std::printf("first keystroke: %.3f ms\n", first);
    std::printf("line table share of a keystroke, median: %.3f ms\n", at(tableShare, 0.5));
    std::printf("return key median: %.3f ms\n", at(returns, 0.5));
    std::printf("peak memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
