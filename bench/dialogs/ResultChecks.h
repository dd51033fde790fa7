/*
 * Tallies the checks of a run: the three kinds differ only in the message they build and all end
 * in record(), so made() also counts the checks that held.
 */
#pragma once

#include <cstdio>
#include <string>

// A wrong result makes a figure worthless: each is printed where it happens, and counted.
class ResultChecks {
public:
    void text(bool equal, const char* what, const std::string& where)
    {
        record(equal, "TEXT DIFFERS: " + std::string(what), where);
    }
    void count(int got, int expected, const char* what, const std::string& where)
    {
        record(got == expected,
               "WRONG COUNT: " + std::string(what) + ": " + std::to_string(got) + ", expected " + std::to_string(expected),
               where);
    }
    void that(bool holds, const char* what, const std::string& where)
    {
        record(holds, "FAILED: " + std::string(what), where);
    }
    int made() const { return m_made; }
    int failed() const { return m_failed; }

private:
    // A check that holds adds only to the tally. count(3, 4, "matches", "undo") prints "*** WRONG
    // COUNT: matches: 3, expected 4 (undo) ***"; the flush gets it out even if the run dies later.
    void record(bool holds, const std::string& failure, const std::string& where)
    {
        ++m_made;
        if (holds)
            return;
        ++m_failed;
        std::printf("*** %s (%s) ***\n", failure.c_str(), where.c_str());
        std::fflush(stdout);
    }

    int m_made = 0;
    int m_failed = 0;
};
