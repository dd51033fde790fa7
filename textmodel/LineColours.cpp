#include "textmodel/LineColours.h"

#include "highlight/SymbolTable.h"
#include "textmodel/SegmentList.h"
#include "textmodel/TextPlaceholder.h"

#include <cstring>
#include <new>
#include <utility>

void LineColours::Free::operator()(LineColours* colours) const
{
    colours->~LineColours();
    ::operator delete(colours);
}

LineColours::Ptr LineColours::make(const SegmentList& words, std::vector<std::shared_ptr<TextPlaceholder>> placeholders,
                                   std::shared_ptr<SymbolTable> symbols, std::shared_ptr<HighlightContext> context,
                                   bool highlighted)
{
    const std::span<const std::uint32_t> packed = words.compactRuns();
    const bool narrow = words.fitsNarrow();
    static_assert(sizeof(LineColours) % alignof(std::uint32_t) == 0);
    const std::size_t runBytes = packed.size() * (narrow ? sizeof(std::uint16_t) : sizeof(std::uint32_t));
    void* const room = ::operator new(sizeof(LineColours) + runBytes);
    Ptr colours(new (room) LineColours);
    colours->m_highlighted = highlighted;
    colours->m_narrow = narrow;
    colours->m_count = static_cast<std::uint32_t>(packed.size());
    if (narrow)
        words.copyNarrow(colours->runs<std::uint16_t>());
    else if (!packed.empty())
        std::memcpy(colours->runs<std::uint32_t>(), packed.data(), packed.size_bytes());
    const auto& segmentPlaceholders = words.compactPlaceholders();
    if (!placeholders.empty() || !segmentPlaceholders.empty() || symbols || context) {
        colours->m_rare = std::make_unique<Rare>();
        colours->m_rare->placeholders = std::move(placeholders);
        colours->m_rare->segmentPlaceholders = segmentPlaceholders;
        colours->m_rare->symbols = std::move(symbols);
        colours->m_rare->context = std::move(context);
    }
    return colours;
}

const std::shared_ptr<HighlightContext>& LineColours::context() const
{
    static const std::shared_ptr<HighlightContext> none;
    return m_rare ? m_rare->context : none;
}

const std::shared_ptr<SymbolTable>& LineColours::symbols() const
{
    static const std::shared_ptr<SymbolTable> none;
    return m_rare ? m_rare->symbols : none;
}

void LineColours::moveInto(SegmentList& words, std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
                           std::shared_ptr<SymbolTable>& symbols, std::shared_ptr<HighlightContext>& context,
                           bool& highlighted)
{
    std::vector<std::shared_ptr<TextPlaceholder>> segmentPlaceholders;
    if (m_rare) {
        placeholders = std::move(m_rare->placeholders);
        segmentPlaceholders = std::move(m_rare->segmentPlaceholders);
        symbols = std::move(m_rare->symbols);
        context = std::move(m_rare->context);
    } else {
        placeholders.clear();
        symbols = nullptr;
        context = nullptr;
    }
    if (m_narrow)
        words.assignRuns(std::as_const(*this).runs<std::uint16_t>(), std::move(segmentPlaceholders));
    else
        words.assignRuns(std::as_const(*this).runs<std::uint32_t>(), std::move(segmentPlaceholders));
    highlighted = m_highlighted;
}
