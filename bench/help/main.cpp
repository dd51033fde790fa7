// The reference help's two costs that grow with the reference: reading the compiled-in property
// list into the tree (done on every opening of the help window) and a search for a common term
// over the whole tree (the literal prefilter passes many nodes, so the expression runs on them
// and many hits are listed). Each is run several times; the median and the slowest run are
// printed. The window is made offscreen, as in the tests.
//
// Usage: bench_help [term]   (default: "the")

#include "help/HelpList.h"
#include "help/HelpModule.h"
#include "help/HelpWin.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int runs = 15;

struct Figures {
    double medianMs;
    double slowestMs;
};

Figures timeRuns(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

int countNodes(const HelpData& node)
{
    int count = 1;
    for (const auto& child : node.mChild)
        count += countNodes(*child);
    return count;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString term = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("the");

    const QByteArray text = HelpModule::referenceText();
    int nodes = 0;
    const Figures parse = timeRuns([&] { nodes = countNodes(*HelpModule::readTree(text)); });
    std::printf("parse and build the tree: %.2f ms median, %.2f ms slowest (%lld bytes, %d nodes)\n",
                parse.medianMs, parse.slowestMs, static_cast<long long>(text.size()), nodes);

    HelpWin window(text);
    window.ftf()->blockSignals(true); // no timer: the search is run directly
    window.ftf()->setText(term);
    int hits = 0;
    const Figures search = timeRuns([&] {
        window.DoFind();
        hits = window.dlb()->count();
    });
    std::printf("search \"%s\" over the tree: %.2f ms median, %.2f ms slowest (%d rows listed after it)\n",
                qPrintable(term), search.medianMs, search.slowestMs, hits);
    return 0;
}
