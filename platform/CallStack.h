#pragma once

#include <string>
#include <vector>

// The calling frames at the moment it is made, innermost first. Taking it keeps the return
// addresses only (a few microseconds, any thread); they become readable lines (function name
// when the binary exports it, else module and offset) when asked for, for the failure report.
class CallStack {
public:
    // The stack of the caller.
    static CallStack capture();

    std::vector<std::string> Frames() const;
    bool empty() const { return mAddresses.empty(); }

private:
    std::vector<void*> mAddresses;
};
