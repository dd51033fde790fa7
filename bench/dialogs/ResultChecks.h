#pragma once

#include <cstdio>
#include <string>

// A wrong result makes a figure worthless: each is printed where it happens, and counted.
class ResultChecks {
public:
    void text(bool equal, const char* what, const std::string& where)
    {
        ++m_made;
        if (equal)
            return;
        ++m_failed;
        std::printf("*** TEXT DIFFERS: %s (%s) ***\n", what, where.c_str());
        std::fflush(stdout);
    }
    void count(int got, int expected, const char* what, const std::string& where)
    {
        ++m_made;
        if (got == expected)
            return;
        ++m_failed;
        std::printf("*** WRONG COUNT: %s: %d, expected %d (%s) ***\n", what, got, expected, where.c_str());
        std::fflush(stdout);
    }
    void that(bool holds, const char* what, const std::string& where)
    {
        ++m_made;
        if (holds)
            return;
        ++m_failed;
        std::printf("*** FAILED: %s (%s) ***\n", what, where.c_str());
        std::fflush(stdout);
    }
    int made() const { return m_made; }
    int failed() const { return m_failed; }

private:
    int m_made = 0;
    int m_failed = 0;
};
