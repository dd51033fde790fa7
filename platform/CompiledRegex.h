#pragma once

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One compiled pattern, shared by every search object that uses the same pattern and options.
// Compiled patterns are immutable once made, so threads may match against one at the same time.
// An invalid pattern is kept too, with its error, so that asking again costs nothing.
class CompiledRegex {
public:
    static std::shared_ptr<const CompiledRegex> get(const std::u32string& pattern, std::uint32_t options);
    // The capture groups of a pattern compiled once for this question, outside the cache and
    // without the JIT; nothing when the pattern does not compile.
    static std::optional<int> captureCount(const std::u32string& pattern, std::uint32_t options);

    CompiledRegex(const std::u32string& pattern, std::uint32_t options);
    ~CompiledRegex();
    CompiledRegex(const CompiledRegex&) = delete;
    CompiledRegex& operator=(const CompiledRegex&) = delete;

    bool isValid() const { return m_code != nullptr; }
    const std::string& errorMessage() const { return m_error; }
    const pcre2_code* code() const { return m_code; }
    bool usesJit() const { return m_jit; }

private:
    pcre2_code* m_code = nullptr;
    bool m_jit = false;
    std::string m_error;
};
