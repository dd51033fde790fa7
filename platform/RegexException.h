#pragma once

#include "platform/Exceptions.h"

#include <string>

// A pattern that cannot be compiled, or a search the matching engine had to give up on.
class RegexException : public QuorvelException {
public:
    explicit RegexException(const std::string& message) : QuorvelException(message) {}
};
