#pragma once

// bench_dialogs --change-runs [line count...] [--fixed-text lines] [--line-commands-text lines]:
// runs of many changes in a shown document window, each with nothing folded and under Fold All
// (ChangeRunsCase.cpp says which and how).
class ChangeRunsCase {
public:
    static bool handles(const char* mode);
    static int run(int argc, char** argv);
};
