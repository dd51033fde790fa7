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
    static_assert(alignof(LineColours) >= alignof(std::uint32_t));
    void* const room = ::operator new(sizeof(LineColours) + packed.size_bytes());
    Ptr colours(new (room) LineColours);
    colours->m_context = std::move(context);
    colours->m_highlighted = highlighted;
    colours->m_count = static_cast<std::uint32_t>(packed.size());
    if (!packed.empty())
        std::memcpy(colours->runs(), packed.data(), packed.size_bytes());
    const auto& segmentPlaceholders = words.compactPlaceholders();
    if (!placeholders.empty() || !segmentPlaceholders.empty() || symbols) {
        colours->m_rare = std::make_unique<Rare>();
        colours->m_rare->placeholders = std::move(placeholders);
        colours->m_rare->segmentPlaceholders = segmentPlaceholders;
        colours->m_rare->symbols = std::move(symbols);
    }
    return colours;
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
    } else {
        placeholders.clear();
        symbols = nullptr;
    }
    words.assignRuns(std::as_const(*this).runs(), std::move(segmentPlaceholders));
    context = std::move(m_context);
    highlighted = m_highlighted;
}
