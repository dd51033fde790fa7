#pragma once

#include <string>

// The benchmark's cases. Each takes the whole file, already read, prints its figures and returns
// the process's exit status (non-zero when a check failed or an input is unusable).
int runLoad(const std::string& file);         // B1
int runTyping(const std::string& file);       // B2
int runHighlight(const std::string& file);    // B3
int runFindLiteral(const std::string& file);  // B5lit
int runFindRegex(const std::string& file);    // B5re
