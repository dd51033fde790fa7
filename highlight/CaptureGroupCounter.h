#pragma once

#include <string>
#include <vector>

// Counts the capture groups of a pattern the way the combined search patterns number their
// alternatives. The rule is deliberately simple and must stay exactly as it is: every "(" that
// is neither escaped, inside a bracket class, nor followed by "?" counts. So named groups
// ("(?<name>...)", "(?P<name>...)") are not counted although the engine numbers them; a pattern
// with one makes the group numbers after it disagree with the index arrays, and the line walk
// then stops at such a match rather than colouring it as the wrong context.
class CaptureGroupCounter {
public:
    static int count(const std::u32string& pattern);

    // Adds one alternative, in a group of its own, to a combined search pattern: the group's
    // number goes into index and count grows by that group and the groups the alternative holds.
    static void appendAlternative(std::u32string& combined, int& count, std::vector<int>& index,
                                  const std::u32string& alternative);
};
