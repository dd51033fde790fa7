#pragma once

#include <functional>

class QPrinter;

// What one print run prints, as the print dialog leaves it on the printer: a range of the
// document's pages, how many copies and in what order. Qt sets these and leaves honouring them to
// the program, except where a queue of the print system takes the job (CupsJob), which makes the
// copies, and puts the last page first itself where it has a driver. Pages count from 1.
struct PrintRun {
    int fromPage = 0; // 0 with toPage 0: every page
    int toPage = 0;
    int copies = 1;
    bool collate = true;
    bool lastPageFirst = false;

    // Where the printer makes the copies itself, the run prints one; where it orders the pages, the
    // run goes first to last.
    static PrintRun of(const QPrinter& printer);

    // Calls print(page) for each page to print, in order, as long as it answers true. Whether the
    // document has a page is asked of exists, in ascending order and no further than the run
    // needs: a run that goes first to last asks for each page only after printing the one
    // before, so that the pages are found as they are printed. A range past the document's last
    // page prints the pages there are; a range wholly past it prints none.
    void forEachPage(const std::function<bool(int page)>& exists, const std::function<bool(int page)>& print) const;
};
