#include "platform/PrintRun.h"

#include "platform/CupsJob.h"

#include <QPrinter>

#include <algorithm>
#include <limits>

PrintRun PrintRun::of(const QPrinter& printer)
{
    PrintRun run;
    run.fromPage = printer.fromPage();
    run.toPage = printer.toPage();
    run.copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    run.collate = printer.collateCopies();
    // A queue of the print system with a driver orders the pages itself, after taking a page set of
    // them and before pairing them on two-sided sheets: it gets them in the document's order. A raw
    // queue hands them to its device as they come.
    run.lastPageFirst = printer.pageOrder() == QPrinter::LastPageFirst && !CupsJob::ordersPages(printer);
    return run;
}

void PrintRun::forEachPage(const std::function<bool(int page)>& exists,
                           const std::function<bool(int page)>& print) const
{
    const int first = std::max(fromPage, 1);
    const int last = toPage > 0 ? toPage : std::numeric_limits<int>::max();
    if (first > last || !exists(first))
        return;
    // Collated, the whole range goes out once per copy; otherwise each page as many times in a row.
    const int rounds = collate ? std::max(copies, 1) : 1;
    const int repeats = collate ? 1 : std::max(copies, 1);
    const auto printRepeated = [&](int page) {
        for (int i = 0; i < repeats; ++i) {
            if (!print(page))
                return false;
        }
        return true;
    };

    if (!lastPageFirst) {
        for (int round = 0; round < rounds; ++round) {
            for (int page = first;; ++page) {
                if (!printRepeated(page))
                    return;
                if (page == last || !exists(page + 1))
                    break;
            }
        }
        return;
    }
    // The last page comes first, so the range's end must be found before anything is printed.
    int end = first;
    while (end < last && exists(end + 1))
        ++end;
    for (int round = 0; round < rounds; ++round) {
        for (int page = end; page >= first; --page) {
            if (!printRepeated(page))
                return;
        }
    }
}
