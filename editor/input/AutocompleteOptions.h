#pragma once

#include "platform/Object.h"

#include <string>
#include <vector>

// The owner's answer to "what completes this word": the candidates and what they share. An
// Object only so that it can travel in the pop-up's messages.
class AutocompleteOptions : public Object {
public:
    // The part of Prefix after its last dot: the text every option replaces.
    std::u32string CurrentPathComponent;
    // The longest text with which every option begins.
    std::u32string LongestCommonPrefix;
    // Whole replacements for CurrentPathComponent; none counts as no answer.
    std::vector<std::u32string> Options;
    // The word at the caret, trimmed, dots included.
    std::u32string Prefix;
};
