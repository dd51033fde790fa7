#pragma once

// bench_app --idle-caret [megabytes] [seconds idle]: a document window left alone with its caret
// blinking on line 1 or line 3, line 2 between them a long line (4 MB of "/* a */ b " ending in a
// comment left open) or a short one of the same kind. Each case opens in a process of its own and
// prints the CPU time the whole process spent while idle, and the paints and rows drawn meanwhile.
class IdleCaretRun {
public:
    // Also the entry of the child processes (--idle-caret-one).
    static bool handles(const char* mode);
    static int run(int argc, char** argv);
};
