#pragma once

#include "platform/Exceptions.h"

#include <string>

// A pattern that cannot be compiled, or a search the matching engine had to give up on.
class RegexException : public QuorvelException {
public:
    explicit RegexException(const std::string& message) : QuorvelException(message) {}
};

// A search that met the match limit or ran out of memory for its backtracking: the pattern is
// valid, but this text makes it try too many ways. Another text may well be searched.
class RegexLimitException : public RegexException {
public:
    explicit RegexLimitException(const std::string& message) : RegexException(message) {}
};
