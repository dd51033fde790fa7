#pragma once

#include <QString>

#include <string>
#include <vector>

// Runs the real highlighter thread over the lines, once with the lines lock held for the whole
// run and once with it taken per line, and prints per run the time until the work list is empty
// and the longest stretch in which the main thread's event loop could not run; then how long the
// main thread waits for the baton when it asks during a run, and what a start, a yield and a kill
// of a run cost on one thread object.
void benchmarkHighlighterThread(const QString& definitionPath, const std::vector<std::u32string>& lines);
