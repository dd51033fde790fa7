#pragma once

#include "platform/TextConvert.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

// A broken property ends the process at once: libFuzzer then keeps the input as a crash, and the
// replay driver reports the input that failed. Both need the reason on stderr first.
[[noreturn]] inline void fuzzFail(const char* condition, const std::string& detail, const char* file, int line)
{
    std::fprintf(stderr, "\n%s:%d: FUZZ CHECK FAILED: %s\n%s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// `detail` is anything an ostream takes (`"line " << i`); it is only built when the check fails.
#define FUZZ_CHECK(condition, detail)                                                                              \
    do {                                                                                                           \
        if (!(condition)) {                                                                                        \
            std::ostringstream fuzzDetail_;                                                                        \
            fuzzDetail_ << detail;                                                                                 \
            fuzzFail(#condition, fuzzDetail_.str(), __FILE__, __LINE__);                                           \
        }                                                                                                          \
    } while (false)

// Document text in a failure message.
inline std::string shown(const std::u32string& text)
{
    std::string result = "\"";
    for (const char32_t c : text) {
        if (c == U'\r')
            result += "\\r";
        else if (c == U'\n')
            result += "\\n";
        else if (c == U'\t')
            result += "\\t";
        else
            result += TextConvert::toUtf8(std::u32string(1, c));
    }
    return result + "\"";
}
