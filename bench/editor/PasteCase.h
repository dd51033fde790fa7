#pragma once

#include <memory>
#include <string>

class HighlightDefinition;

// A paste of many lines set against the open of the same lines through the program's own open:
// each timed to its return, which the user waits for, and to the end of the marking of every
// line's blocks, which the event loop's slices finish. Prints the figures; asserts nothing.
void benchmarkPaste(const std::u32string& lines, const std::shared_ptr<const HighlightDefinition>& definition);
