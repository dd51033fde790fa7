#pragma once

// bench_app --long-line [megabytes] [seconds to wait for highlighting]: a document of one long
// line beside one of short lines of the same size, each measured in a child process of its own.
class LongLineRun {
public:
    // Also the entry of the child processes (--one-line-document, --short-lines-document).
    static bool handles(const char* mode);
    static int run(int argc, char** argv);
};
