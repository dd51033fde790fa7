/*
 * Makes BASIC-like program text one line at a time, without an end. next() hands out lines from a
 * pending list and, when that is empty, has makeSub() compose one whole block into it. Every
 * random choice advances the same 64-bit state, so adding, dropping or moving a single draw
 * changes the text that follows it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Lines in the style of the peer comparison's corpus (numbered statements in Sub blocks, strings,
// keywords, line comments), from a fixed seed: every run and every build colours the same text.
class BasicLines {
public:
    // A state of 0 would stay 0 under the shifts and xors of random(), so seed 0 is turned into 1
    // and gives the text of seed 1.
    explicit BasicLines(std::uint64_t seed) : mState(seed ? seed : 1) {}

    // The next line, without its ending.
    std::string next()
    {
        if (mPending.empty())
            makeSub();
        std::string line = std::move(mPending.back());
        mPending.pop_back();
        return line;
    }

private:
    std::uint64_t random()
    {
        mState ^= mState >> 12;
        mState ^= mState << 25;
        mState ^= mState >> 27;
        return mState * 0x2545F4914F6CDD1DULL;
    }
    // Gives 0 to n - 1 from the upper 53 bits of a draw. n must be above 0, so pick() needs a list
    // that is not empty.
    int below(int n) { return static_cast<int>((random() >> 11) % static_cast<std::uint64_t>(n)); }
    template <typename T>
    const T& pick(const std::vector<T>& from)
    {
        return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
    }

    std::string words(int low, int high)
    {
        static const std::vector<std::string> known{"alpha", "beta",  "gamma", "total", "count", "value", "index",
                                                    "result", "error", "done",  "start", "stop",  "line",  "file",
                                                    "name",  "data",  "list",  "item",  "next",  "last",  "first",
                                                    "sum",   "mean",  "input", "output", "ready", "wait"};
        std::string text;
        for (int n = low + below(high - low + 1); n > 0; --n)
            text += (text.empty() ? "" : " ") + pick(known);
        return text;
    }

    // One Sub block, its lines pushed in reverse so that next() pops them in order.
    void makeSub()
    {
        static const std::vector<std::string> vars{"A", "B", "C", "I", "J", "K", "N", "X", "Y", "Z"};
        std::vector<std::string> block;
        ++mSub;
        block.push_back("Sub Proc" + std::to_string(mSub) + "(A, B, C)");
        const int body = 20 + below(100);
        int n = 0;
        std::string loop;
        for (int i = 0; i < body; ++i) {
            n += 10;
            // Jumps go backwards: at n = 50 the target is 10 to 40. At n = 10 the maximum keeps
            // the range given to below() at 1, and the target is 10 itself.
            const int target = 10 * (1 + below(std::max(10, n - 10) / 10));
            const int k = below(100);
            std::string s;
            if (k < 24) {
                s = "PRINT \"" + words(3, 6) + "\"";
            } else if (k < 38) {
                s = "IF " + pick(vars) + " > " + std::to_string(below(100));
                if (below(2))
                    s += " AND " + pick(vars) + " < " + std::to_string(below(1000));
                s += " THEN GOSUB " + std::to_string(target);
            } else if (k < 47) {
                s = "GOSUB " + std::to_string(target);
            } else if (k < 55 && loop.empty()) {
                // Loops never nest: while one is open, a k of 47 to 54 falls through to NEXT, and
                // while none is, 55 to 61 falls through to LET.
                loop = pick(vars);
                s = "FOR " + loop + " = 1 TO " + std::to_string(1 + below(999)) + " STEP " + std::to_string(1 + below(9));
            } else if (k < 62 && !loop.empty()) {
                s = "NEXT " + loop;
                loop.clear();
            } else if (k < 76) {
                s = "LET " + pick(vars) + " = " + pick(vars) + " * " + std::to_string(below(100)) + " + " + pick(vars);
            } else if (k < 88) {
                if (below(2)) {
                    // Pushed here without a number; the 10 already added to n leaves a gap in the
                    // numbering.
                    block.push_back("    ! " + words(3, 7));
                    continue;
                }
                s = "! " + words(2, 6);
            } else if (k < 93) {
                s = "RETURN";
            } else if (k < 98) {
                s = "GOTO " + std::to_string(target);
            } else {
                block.push_back("");
                continue;
            }
            block.push_back("    " + std::to_string(n) + " " + s);
        }
        // A loop still open after the last round gets its NEXT here, numbered above every
        // statement before it.
        if (!loop.empty())
            block.push_back("    " + std::to_string(n + 10) + " NEXT " + loop);
        block.push_back("End Sub");
        mPending.assign(block.rbegin(), block.rend());
    }

    std::uint64_t mState;
    int mSub = 0;
    std::vector<std::string> mPending;
};
