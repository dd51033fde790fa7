#pragma once

#include <memory>
#include <string>

class HighlightDefinition;

// Changes over a whole program, each timed with every block folded (Fold All) and with nothing
// folded: Select All and Delete, and the undo of a paste of the program. Then Select All and
// Delete over a long text without folds, its undo, and how much the process's memory grew for
// the delete beside what the deleted text takes. The changes over the program count the best of
// three runs. Prints one figure per line; asserts nothing.
void benchmarkFoldedChanges(const std::u32string& program, const std::u32string& longText,
                            const std::shared_ptr<const HighlightDefinition>& definition);
