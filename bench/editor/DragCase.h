#pragma once

#include <string>

// A drag selection from the middle of a large document down across 10,000 lines, the view
// scrolling automatically below the control, with a paint after every drag step. Prints the
// figures; asserts nothing.
void benchmarkDragSelection(const std::u32string& program);
