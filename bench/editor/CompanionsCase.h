#pragma once

#include <string>

// Find walking every match of a common word of a large document, and saving it.
void benchmarkFindAndSave(const std::u32string& program);

// Listing the words of a 2,000-word completion tree for short prefixes, and opening the
// suggestion pop-up on the answer.
void benchmarkCompletion();
