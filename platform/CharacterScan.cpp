/*
 * Gathers the hits for both characters in one mask that is tested once at the end; short texts, or
 * builds without SSE2, are compared character by character.
 */
#include "platform/CharacterScan.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool CharacterScan::holdsEither(std::u32string_view text, char32_t a, char32_t b)
{
    const char32_t* const characters = text.data();
    const std::size_t size = text.size();
#if defined(__SSE2__)
    // The last four overlap those before when the length is no multiple of four.
    if (size >= 4) {
        const __m128i first = _mm_set1_epi32(static_cast<int>(a));
        const __m128i second = _mm_set1_epi32(static_cast<int>(b));
        __m128i found = _mm_setzero_si128();
        const auto look = [&](std::size_t at) {
            // An unaligned load, since a view may start at any character.
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters + at));
            found = _mm_or_si128(found, _mm_or_si128(_mm_cmpeq_epi32(four, first), _mm_cmpeq_epi32(four, second)));
        };
        for (std::size_t at = 0; at + 4 <= size; at += 4)
            look(at);
        // With 10 characters the loop covers 0 to 7 and this covers 6 to 9, never reading past the
        // end.
        if (size % 4 != 0)
            look(size - 4);
        return _mm_movemask_epi8(found) != 0;
    }
#endif
    return std::any_of(characters, characters + size, [a, b](char32_t c) { return c == a || c == b; });
}
