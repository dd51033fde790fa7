#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class HighlightContext;
class SegmentList;
class SymbolTable;
class TextPlaceholder;

// What highlighting gave a line whose object nobody has asked for yet. The line table keeps it in
// the line's place and the line takes it over when it is made: a whole document is highlighted,
// while only the lines on screen are ever made. One allocation holds it all, the packed segments
// behind the fixed part, since a document has millions of lines and most carry nothing else.
class LineColours {
public:
    struct Free {
        void operator()(LineColours* colours) const;
    };
    using Ptr = std::unique_ptr<LineColours, Free>;

    // From a line's segments in their compact form, which they must be in (see isCompact).
    static Ptr make(const SegmentList& words, std::vector<std::shared_ptr<TextPlaceholder>> placeholders,
                    std::shared_ptr<SymbolTable> symbols, std::shared_ptr<HighlightContext> context, bool highlighted);

    const std::shared_ptr<HighlightContext>& context() const;
    const std::shared_ptr<SymbolTable>& symbols() const;

    // Moves it all into a line's parts.
    void moveInto(SegmentList& words, std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
                  std::shared_ptr<SymbolTable>& symbols, std::shared_ptr<HighlightContext>& context, bool& highlighted);

    LineColours(const LineColours&) = delete;
    LineColours& operator=(const LineColours&) = delete;

private:
    // What few lines have: placeholders, symbols, a context left open.
    struct Rare {
        std::vector<std::shared_ptr<TextPlaceholder>> placeholders;        // the line's list
        std::vector<std::shared_ptr<TextPlaceholder>> segmentPlaceholders; // those the segments refer to
        std::shared_ptr<SymbolTable> symbols;
        std::shared_ptr<HighlightContext> context; // open at the end of the line; nullptr = none
    };

    LineColours() = default;
    ~LineColours() = default;
    // The packed segments behind the object, two or four bytes each (see SegmentList::fitsNarrow).
    template <typename Run>
    Run* runs()
    {
        return reinterpret_cast<Run*>(this + 1);
    }
    template <typename Run>
    std::span<const Run> runs() const
    {
        return {reinterpret_cast<const Run*>(this + 1), m_count};
    }

    std::unique_ptr<Rare> m_rare;
    std::uint32_t m_count = 0;
    bool m_narrow = false;
    bool m_highlighted = false;
};
