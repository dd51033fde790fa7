#pragma once

#include <memory>
#include <string>

class HighlightDefinition;

// Keys sent to the control shown offscreen, as the window system sends them, in the middle of a
// large document: typing with a paint after every key, Return with automatic indentation inside
// a block, and runs of the Down arrow. Prints the figures; asserts nothing.
void benchmarkKeys(const std::u32string& program, const std::shared_ptr<const HighlightDefinition>& definition);
