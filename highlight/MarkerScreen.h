#pragma once

#include "highlight/BlockMarker.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class RegexSearch;

// The marker tests of a syntax definition: which of a list of markers (the block markers of one
// indentation state) is the first to hit a line. Every marker of the shipped definitions starts
// with "^", and a line holds no line break but at its end: such a marker can hit only a line
// that begins with one of a few characters (LineStartFilter), which a look at its first
// character tells. A screen made once for a list tells it for all of the list's markers at once,
// so that a line no marker can hit costs that look instead of a search per marker. Both ways find
// exactly the marker a search with each marker in turn finds.
//
// A screen refers to its markers: valid while they are not changed (a pass over many lines makes
// its own). Any thread; the searches keep their state per thread.
class MarkerScreen {
public:
    explicit MarkerScreen(const std::vector<BlockMarker>& markers);

    // The index of the first of the markers that hits text, -1 for none. singleLine: text holds no
    // CR or LF (LineStartFilter::holdsLineBreak), told once for the screens of both kinds of marker.
    int firstHit(std::u32string_view text, bool singleLine) const;
    // The same without a screen, each marker's quick "no" asked in turn.
    static int firstHit(const std::vector<BlockMarker>& markers, std::u32string_view text);

    // Whether marker's pattern is found in text. A marker whose search meets its match limit on
    // the text does not hit it.
    static bool hits(const RegexSearch& marker, std::u32string_view text);

private:
    // Marker k is bit k; the markers past this many are searched for every line.
    static constexpr std::size_t screened = 64;
    static constexpr char32_t ascii = 128;

    const std::vector<BlockMarker>* m_markers;
    // Per ASCII character, the markers that may hit a line holding no line break that begins with
    // it; then those that may hit the empty line (the markers without a quick "no").
    std::array<std::uint64_t, ascii> m_byFirst{};
    std::uint64_t m_onEmpty = 0;
    std::uint64_t m_all = 0;
};
