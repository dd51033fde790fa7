#pragma once

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The engine as the project compiles patterns (line ends CR, LF or CR + LF, \w and letter case of
// ASCII unless told otherwise), searched both by its interpreter and by its JIT, which differ
// around CR + LF: what the project answers without the engine is held to both.
class EngineReference {
public:
    EngineReference(const std::u32string& pattern, bool caseless, bool anchored = false)
    {
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
        std::uint32_t options = PCRE2_UTF | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF;
        if (caseless)
            options |= PCRE2_CASELESS;
        if (anchored)
            options |= PCRE2_ANCHORED;
        int error = 0;
        PCRE2_SIZE offset = 0;
        for (pcre2_code*& code : m_code)
            code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error,
                                 &offset, context);
        pcre2_compile_context_free(context);
        if (m_code[1])
            pcre2_jit_compile(m_code[1], PCRE2_JIT_COMPLETE);
        m_data = pcre2_match_data_create(64, nullptr);
    }
    ~EngineReference()
    {
        for (pcre2_code* code : m_code)
            pcre2_code_free(code);
        pcre2_match_data_free(m_data);
    }
    EngineReference(const EngineReference&) = delete;
    EngineReference& operator=(const EngineReference&) = delete;

    bool valid() const { return m_code[0] != nullptr; }
    int captureCount() const
    {
        std::uint32_t count = 0;
        pcre2_pattern_info(m_code[0], PCRE2_INFO_CAPTURECOUNT, &count);
        return static_cast<int>(count);
    }
    // The offsets of the match that the interpreter (0) or the JIT (1) finds, the whole match and
    // each group up to the highest that took part (-1 for one that took none); empty for none.
    std::vector<int> find(int way, std::u32string_view text, std::size_t start) const
    {
        static constexpr char32_t nothing = 0;
        const auto subject = reinterpret_cast<PCRE2_SPTR>(text.empty() ? &nothing : text.data());
        const int count = pcre2_match(m_code[way], subject, text.size(), start, 0, m_data, nullptr);
        std::vector<int> offsets;
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_data);
        for (int i = 0; i < 2 * count; ++i)
            offsets.push_back(ovector[i] == PCRE2_UNSET ? -1 : static_cast<int>(ovector[i]));
        return offsets;
    }

private:
    pcre2_code* m_code[2] = {nullptr, nullptr};
    pcre2_match_data* m_data = nullptr;
};
