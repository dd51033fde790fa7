// Loads a 50 MB program into a gap buffer, types 10,000 characters one by one in its middle and
// deletes them again one by one, timing each phase.

#include "textmodel/GapBuffer.h"

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Counted in char32_t units of four bytes, so the text alone takes 200 MB in memory.
constexpr std::size_t textSize = 50u * 1000u * 1000u;
constexpr int keystrokes = 10000;

// Lines of a BASIC program, repeated with changing numbers until the text has the wanted size.
std::u32string generateProgram(std::size_t size)
{
    static const std::array<std::u32string, 8> lines = {
        U"Sub Routine#(ByVal count As Integer)",
        U"  Dim total# As Integer = #",
        U"  For i As Integer = 1 To count",
        U"    If i Mod # = 0 Then total# = total# + i ' every #th",
        U"    s = s + Str(i) + \"item #\"",
        U"  Next",
        U"  Return total#",
        U"End Sub",
    };
    std::u32string text;
    text.reserve(size + 128);
    // The size is checked only between whole rounds of the eight lines, so the text runs past the
    // wanted size and is cut afterwards.
    for (int n = 0; text.size() < size; ++n) {
        // The number grows from one digit to seven and starts again: "0" for n = 0, "0123456" for
        // n = 6, "0" for n = 7. Line lengths therefore vary from round to round.
        const std::u32string number = std::u32string(U"0123456789").substr(0, 1 + n % 7);
        for (const auto& line : lines) {
            for (const char32_t c : line) {
                if (c == U'#')
                    text += number;
                else
                    text += c;
            }
            text += U'\r';
        }
    }
    // Cuts the last round to the exact size, possibly in the middle of a line.
    text.resize(size);
    return text;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peakMemoryKiB()
{
    // This is the peak of the whole process so far, so it includes the generated string, which
    // main keeps for the final comparison, as well as the buffer.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // KiB on Linux
}

} // namespace

int main()
{
    auto start = std::chrono::steady_clock::now();
    const std::u32string program = generateProgram(textSize);
    std::printf("generate %zu characters: %.3f s\n", program.size(), secondsSince(start));

    GapBuffer buffer;
    start = std::chrono::steady_clock::now();
    buffer.setText(program);
    std::printf("setText: %.3f s\n", secondsSince(start));

    const int middle = buffer.Length() / 2 + 1; // not where setText left the gap
    const std::u32string typed = U"x";
    start = std::chrono::steady_clock::now();
    // Each character goes right behind the one before it, as in real typing. Only the first insert
    // has to bring the gap from far away.
    for (int i = 0; i < keystrokes; ++i)
        buffer.insert(middle + i, typed);
    const double typing = secondsSince(start);
    std::printf("type %d characters: %.3f s (%.2f us each)\n", keystrokes, typing, typing * 1e6 / keystrokes);

    start = std::chrono::steady_clock::now();
    // Runs backwards, from middle + 9,999 down to middle, so each step removes the last character
    // still left of the typing, as Backspace would.
    for (int i = keystrokes - 1; i >= 0; --i)
        buffer.remove(middle + i, 1);
    const double deleting = secondsSince(start);
    std::printf("delete %d characters: %.3f s (%.2f us each)\n", keystrokes, deleting, deleting * 1e6 / keystrokes);

    // Compares the length and the 200 characters around the place of the edits, 100 on each side
    // of middle, not the whole text.
    const bool intact = buffer.Length() == static_cast<int>(program.size())
        && buffer.getText(middle - 100, 200) == program.substr(static_cast<std::size_t>(middle - 100), 200);
    std::printf("text restored: %s\n", intact ? "yes" : "NO");
    std::printf("%s\n", buffer.Stats().toUtf8().constData());
    std::printf("peak memory: %.1f MiB\n", peakMemoryKiB() / 1024.0);
    // The exit status reports a failed restore, so a script can notice it without reading the
    // output.
    return intact ? 0 : 1;
}
