#pragma once

// What a long run of flags costs a double click and a key against a line of as many other
// characters, each in the file "x = 1", the line, "y = 2" shown in a control: a double click (with
// its paint) in the middle of a line of 200,000 flags against one of 400,000 '+', and a Left key
// with its paint at the end of a line of 1,000,000 flags against one of 2,000,000 'x', and the same
// for a letter typed there. A run of flags pairs from its start, however far back: what a scan or a
// paint reads of it must not grow with the run's length. Prints each median in milliseconds and the
// ratio of the flags' to the other line's; asserts nothing.
void benchmarkFlagRuns();
