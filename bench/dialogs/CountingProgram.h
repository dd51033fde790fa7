#pragma once

#include "bench/RepeatedBlock.h"

#include <cstddef>
#include <cstdio>
#include <string>

// The programs the runs of changes are timed on, indented by two spaces a level:
// - make: Subs of 40 lines, every fourth line a counting statement. With every counting statement
//   a match, a text of four times the lines holds four times the matches; with a fixed number of
//   matches the others count another variable, spread evenly so that the matches stand all over
//   the text.
// - makeWithFoldsLeft: Subs of 15 lines with a For, an If ... Else and a second If, "tally" on two
//   of them, one in the Sub's own lines and one in the If: Replace All under Fold All opens the
//   Subs and the first Ifs and leaves the For and the second If folded, so that the table keeps
//   hidden lines through the run, its Undo and what follows them.
struct CountingProgram {
    std::u32string text;
    int lines = 0;
    // Of `searched` in the text.
    int matches = 0;
    // Lines that start with blanks: a re-indentation gives every one of them tabs.
    int indentedLines = 0;
    std::u32string searched = U"count = count";
    std::u32string replacing = U"kount = count";

    static constexpr int linesPerSub = 40;
    // Every counting line of a Sub, by its place in the Sub: every fourth line.
    static constexpr int countingEvery = 4;

    // lineCount lines; every counting statement a match when matchesWanted is negative.
    static CountingProgram make(int lineCount, int matchesWanted = -1)
    {
        // The blank positions of a Sub are filled with "count" or "tally" for the counting lines.
        static const char* const sub[linesPerSub] = {
            "Sub Step%d(n As Integer)",
            "  %s = %s + 1",
            "  Dim total As Integer",
            "  total = n * %d",
            "  If total > 10 Then",
            "    %s = %s + 1",
            "    Print \"large: \"; total",
            "  Else",
            "    Print \"small: \"; total",
            "    %s = %s + 1",
            "  End If",
            "  For i = 1 To n",
            "    total = total + i",
            "    %s = %s + 1",
            "  Next",
            "  While total > 0",
            "    total = total - 3",
            "    %s = %s + 1",
            "  Wend",
            "  ! part %d of the generated program",
            "  Print \"total: \"; total",
            "  %s = %s + 1",
            "  Select Case n",
            "    Case 1",
            "      total = 1",
            "      %s = %s + 1",
            "    Case 2",
            "      total = 2",
            "  End Select",
            "  %s = %s + 1",
            "  If n > 2 Then",
            "    Print \"more\"",
            "  End If",
            "  %s = %s + 1",
            "  Print \"steps: \"; n",
            "  total = 0",
            "  Print \"done\"",
            "  %s = %s + 1",
            "  Print \"end of part %d\"",
            "End Sub",
        };
        const int countingLines = (lineCount + countingEvery - 2) / countingEvery;
        CountingProgram program;
        program.text.reserve(static_cast<std::size_t>(lineCount) * 24);
        int counting = 0;
        for (int line = 0; line < lineCount; ++line) {
            const int part = line / linesPerSub;
            const char* const pattern = sub[line % linesPerSub];
            char made[128];
            if (line % countingEvery == 1) {
                // The counting line `counting` is a match when it takes the share of matches a step further.
                const bool match = matchesWanted < 0
                    || static_cast<long long>(counting + 1) * matchesWanted / countingLines
                        > static_cast<long long>(counting) * matchesWanted / countingLines;
                const char* const name = match ? "count" : "tally";
                std::snprintf(made, sizeof made, pattern, name, name);
                program.matches += match ? 1 : 0;
                ++counting;
            } else {
                std::snprintf(made, sizeof made, pattern, part);
            }
            if (line > 0)
                program.text += U'\n';
            for (const char* c = made; *c; ++c)
                program.text += static_cast<char32_t>(static_cast<unsigned char>(*c));
            program.indentedLines += made[0] == ' ' ? 1 : 0;
        }
        program.lines = lineCount;
        return program;
    }

    static CountingProgram makeWithFoldsLeft(int lineCount)
    {
        CountingProgram program;
        program.searched = U"tally";
        program.replacing = U"score";
        program.text = repeatedBlock(
            {
                "Sub Tally%d(n As Integer)",
                "  Dim total As Integer",
                "  tally = n + %d",
                "  For i = 1 To n",
                "    total = total + i",
                "  Next",
                "  If total > 10 Then",
                "    tally = total - 10",
                "  Else",
                "    Print \"small: \"; total",
                "  End If",
                "  If n > 2 Then",
                "    Print \"more\"",
                "  End If",
                "End Sub",
            },
            lineCount);
        program.lines = lineCount;
        for (std::size_t at = program.text.find(program.searched); at != std::u32string::npos;
             at = program.text.find(program.searched, at + 1))
            ++program.matches;
        for (std::size_t start = 0; start < program.text.size(); start = program.text.find(U'\n', start) + 1) {
            program.indentedLines += program.text[start] == U' ' ? 1 : 0;
            if (program.text.find(U'\n', start) == std::u32string::npos)
                break;
        }
        return program;
    }

    // The text Replace All gives: every match, left to right, replaced.
    std::u32string replaced() const
    {
        const std::u32string& from = searched;
        const std::u32string& to = replacing;
        std::u32string result;
        result.reserve(text.size());
        std::size_t at = 0;
        for (std::size_t found = text.find(from); found != std::u32string::npos; found = text.find(from, at)) {
            result.append(text, at, found - at);
            result += to;
            at = found + from.size();
        }
        result.append(text, at, std::u32string::npos);
        return result;
    }
};
