/*
 * Keeps a line's segments either as packed runs or as objects, and turns the first into the second
 * on demand. Runs carry no offsets: each follows from the lengths before it, and m_end tells where
 * the next must start. The first request for objects builds them, frees the runs and sets
 * madeObjects; the list is compact again once it is emptied. Appending packs what fits and falls
 * back on objects for the rest. Changes to the segments reset m_measuredWith, so that no width
 * outlives them.
 */
#include "textmodel/SegmentList.h"

#include "textmodel/MeasureConditions.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <utility>

namespace {

const SegmentList::Objects& noObjects()
{
    static const SegmentList::Objects none;
    return none;
}

} // namespace

SegmentList::SegmentList(std::initializer_list<value_type> segments)
{
    *this = segments;
}

SegmentList::SegmentList(const SegmentList& other)
{
    *this = other;
}

SegmentList::SegmentList(SegmentList&& other) noexcept
{
    *this = std::move(other);
}

SegmentList& SegmentList::operator=(SegmentList&& other) noexcept
{
    if (this != &other) {
        // The source is left an empty compact list, ready to be filled again. The widths travel in
        // m_extra, so the number of their conditions goes along.
        m_runs = std::exchange(other.m_runs, nullptr);
        m_count = std::exchange(other.m_count, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_end = std::exchange(other.m_end, 0);
        m_measuredWith = std::exchange(other.m_measuredWith, 0);
        m_extra = std::exchange(other.m_extra, nullptr);
    }
    return *this;
}

SegmentList::~SegmentList() = default;

// A copy shares the segment objects, as a copied vector of them would.
SegmentList& SegmentList::operator=(const SegmentList& other)
{
    if (this != &other) {
        // Asking a compact source for its objects turns the source into objects too, since both
        // lists then share them; assignCompact copies runs without that.
        const Objects& shared = other.objects();
        clear();
        if (!shared.empty())
            objects() = shared;
    }
    return *this;
}

SegmentList& SegmentList::operator=(std::initializer_list<value_type> segments)
{
    clear();
    if (segments.size() > 0)
        objects().assign(segments.begin(), segments.end());
    return *this;
}

SegmentList::Extra& SegmentList::extra() const
{
    if (!m_extra)
        m_extra = std::make_unique<Extra>();
    return *m_extra;
}

const SegmentList::Objects& SegmentList::objects() const
{
    if (!isCompact())
        return m_extra->objects;
    // An empty list stays compact here, unless extra() has run before: then it gets a list of its
    // own, which the non-const overload relies on.
    if (m_count == 0 && !m_extra)
        return noObjects();
    Extra& x = extra();
    // The widths measured so far go with the objects, with the font they were measured in.
    const bool measured = m_measuredWith != 0 && x.widths.size() == m_count;
    const MeasureConditions::Conditions conditions =
        measured ? MeasureConditions::conditionsOf(m_measuredWith) : MeasureConditions::Conditions();
    Objects made;
    made.reserve(m_count);
    // Offsets are summed up again: runs of 3, 1 and 4 start at 0, 3 and 4.
    int offset = 0;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const std::uint32_t run = m_runs[i];
        const int length = lengthOf(run);
        const int type = typeOf(run);
        if (type == TextSegment::TypePlaceholder) {
            made.push_back(x.placeholders[lookOf(run)]);
        } else {
            const SegmentStyles::Style& look = SegmentStyles::style(lookOf(run));
            auto segment = std::make_shared<TextSegment>(offset, length, type, look.text, look.background, look.bold,
                                                         look.italic, look.underline);
            if (measured) {
                segment->Width = x.widths[i];
                segment->lastFont = conditions.fontFamily;
                segment->lastSize = conditions.fontSize;
            }
            made.push_back(std::move(segment));
        }
        offset += length;
    }
    // The switch comes last: until here the runs are untouched, so a failed allocation above
    // leaves them as they were. m_capacity goes to 0 with the runs, so the next compact filling
    // reserves anew.
    x.objects = std::move(made);
    x.madeObjects = true;
    x.placeholders = {};
    x.widths = {};
    m_runs.reset();
    m_count = 0;
    m_capacity = 0;
    m_end = 0;
    return x.objects;
}

SegmentList::Objects& SegmentList::objects()
{
    extra(); // so that the objects made are this list's own, never the shared empty list
    // Whoever changes the list through it changes what was measured.
    m_measuredWith = 0;
    // as_const picks the const overload, without which this would call itself for ever. With
    // m_measuredWith already 0, objects made now get no widths.
    return const_cast<Objects&>(std::as_const(*this).objects());
}

void SegmentList::push_back(value_type segment)
{
    objects().push_back(std::move(segment));
}

void SegmentList::clear()
{
    m_count = 0;
    m_end = 0;
    m_measuredWith = 0;
    m_extra.reset();
}

void SegmentList::reserve(std::uint32_t count)
{
    if (count <= m_capacity)
        return;
    // Grows at least twofold, so appending run by run copies little: 16 for the first, 32 at the
    // seventeenth.
    const std::uint32_t capacity = std::max({count, m_capacity * 2, 16u});
    auto runs = std::make_unique_for_overwrite<std::uint32_t[]>(capacity);
    if (m_count > 0)
        std::memcpy(runs.get(), m_runs.get(), m_count * sizeof(std::uint32_t));
    m_runs = std::move(runs);
    m_capacity = capacity;
}

void SegmentList::appendRunSlowly(int offset, int length, int type, const SegmentStyles::Style& style,
                                  std::uint32_t look)
{
    // Kinds 0 to 3 fit the packed form (a placeholder is appended as its object). Only a placeholder
    // may be empty there, which lets cutAt find the runs to cut from the end.
    if (isCompact() && offset == m_end && length > 0 && static_cast<std::uint32_t>(length) <= maxLength
        && look <= maxLook && type >= 0 && type < TextSegment::TypePlaceholder) {
        reserve(m_count + 1);
        m_runs[m_count++] = pack(static_cast<std::uint32_t>(length), look, static_cast<std::uint32_t>(type));
        m_end += length;
        m_measuredWith = 0;
        return;
    }
    // Objects hold their own offsets, so a gap survives: a run at 12 after an end at 10 stays at
    // 12.
    objects().push_back(std::make_shared<TextSegment>(offset, length, type, style.text, style.background, style.bold,
                                                      style.italic, style.underline));
}

void SegmentList::appendPlaceholder(std::shared_ptr<TextPlaceholder> placeholder)
{
    const int length = placeholder->Length();
    if (isCompact() && placeholder->Offset() == m_end && length >= 0
        && static_cast<std::uint32_t>(length) <= maxLength) {
        std::vector<std::shared_ptr<TextPlaceholder>>& placeholders = extra().placeholders;
        // The index has to fit the 13 bits of the look, which leaves room for 8192 placeholders;
        // the next one turns the list into objects.
        if (placeholders.size() <= maxLook) {
            reserve(m_count + 1);
            m_runs[m_count++] = pack(static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(placeholders.size()),
                                     TextSegment::TypePlaceholder);
            placeholders.push_back(std::move(placeholder));
            m_end += length;
            m_measuredWith = 0;
            return;
        }
    }
    objects().push_back(std::move(placeholder));
}

void SegmentList::truncate(std::size_t count)
{
    m_measuredWith = 0;
    if (!isCompact()) {
        if (count < m_extra->objects.size())
            m_extra->objects.resize(count);
        return;
    }
    // Placeholders are indexed in the order of their runs, so the last placeholder run goes with
    // the last entry.
    while (m_count > count) {
        const std::uint32_t run = m_runs[--m_count];
        m_end -= lengthOf(run);
        if (typeOf(run) == TextSegment::TypePlaceholder)
            m_extra->placeholders.pop_back();
    }
}

void SegmentList::cutAt(int length)
{
    m_measuredWith = 0;
    if (!isCompact()) {
        Objects& list = m_extra->objects;
        // The objects are changed in place, so a list that shares them sees the new length as
        // well.
        for (const auto& segment : list) {
            if (segment->Offset() < length && segment->EndOffset() > length)
                segment->setLength(length - segment->Offset());
        }
        std::erase_if(list, [length](const auto& segment) { return segment->Offset() >= length || segment->Length() <= 0; });
        return;
    }
    // Segments follow one another from offset 0, so those at or past length come last; without
    // placeholders none is empty, and only the last few need a look.
    if (!m_extra || m_extra->placeholders.empty()) {
        // Runs of 4, 3 and 5 end at 12. Cut at 6, the last, starting at 7, goes and m_end becomes
        // 7; the one before starts at 4 and is shortened to 2.
        while (m_count > 0 && m_end - lengthOf(m_runs[m_count - 1]) >= length)
            m_end -= lengthOf(m_runs[--m_count]);
        if (m_count > 0 && m_end > length) {
            const std::uint32_t run = m_runs[m_count - 1];
            const int start = m_end - lengthOf(run);
            m_runs[m_count - 1] = pack(static_cast<std::uint32_t>(length - start), lookOf(run),
                                       static_cast<std::uint32_t>(typeOf(run)));
            m_end = length;
        }
        return;
    }
    // With placeholders the walk goes from the front: dropping one shifts the indices after it, so
    // kept gathers them anew and each run gets its new index. out never passes i, so packing in
    // place overwrites no run still to be read.
    std::vector<std::shared_ptr<TextPlaceholder>> kept;
    std::uint32_t out = 0;
    int offset = 0;
    for (std::uint32_t i = 0; i < m_count && offset < length; ++i) {
        const std::uint32_t run = m_runs[i];
        const int runLength = lengthOf(run);
        const int cut = offset + runLength > length ? length - offset : runLength;
        std::uint32_t look = lookOf(run);
        if (typeOf(run) == TextSegment::TypePlaceholder) {
            const std::shared_ptr<TextPlaceholder>& placeholder = m_extra->placeholders[look];
            if (cut != runLength)
                placeholder->setLength(cut);
            if (cut > 0) {
                look = static_cast<std::uint32_t>(kept.size());
                kept.push_back(placeholder);
            }
        }
        if (cut > 0)
            m_runs[out++] = pack(static_cast<std::uint32_t>(cut), look, static_cast<std::uint32_t>(typeOf(run)));
        offset += runLength;
    }
    m_count = out;
    m_end = std::min(m_end, length);
    if (m_extra)
        m_extra->placeholders = std::move(kept);
}

void SegmentList::moveStarts(std::span<const int> starts)
{
    m_measuredWith = 0;
    // starts needs one entry for each segment. The lengths come from neighbouring starts: 0, 4, 5
    // with an end at 9 give 4, 1, 4.
    const auto lengthAt = [&](std::size_t i, int end) {
        return (i + 1 < starts.size() ? starts[i + 1] : end) - starts[i];
    };
    if (isCompact()) {
        // All lengths are checked before the first is written, because the way through objects
        // below needs the runs unchanged. A run of 65535 that gains one character no longer fits.
        const auto longest = static_cast<int>(maxLength);
        bool fits = true;
        for (std::size_t i = 0; i < m_count && fits; ++i)
            fits = lengthAt(i, m_end) <= longest;
        if (fits) {
            std::uint32_t out = 0;
            for (std::uint32_t i = 0; i < m_count; ++i) {
                const std::uint32_t run = m_runs[i];
                const int length = lengthAt(i, m_end);
                if (length > 0)
                    m_runs[out++] = pack(static_cast<std::uint32_t>(length), lookOf(run),
                                         static_cast<std::uint32_t>(typeOf(run)));
            }
            m_count = out;
            return;
        }
    }
    Objects& list = objects();
    const int end = list.empty() ? 0 : list.back()->EndOffset();
    for (std::size_t i = 0; i < list.size(); ++i) {
        TextSegment& segment = *list[i];
        const int length = lengthAt(i, end);
        segment.setOffset(starts[i]);
        segment.setLength(length);
    }
    std::erase_if(list, [](const auto& segment) { return segment->Length() <= 0; });
}

void SegmentList::assignCompact(const SegmentList& other)
{
    if (!other.isCompact()) {
        *this = other;
        return;
    }
    // other must be another list, since this one is emptied first. The array is replaced unless it
    // has exactly the needed size: room for 16 becomes room for 5 when 5 runs come in.
    clear();
    if (other.m_count != m_capacity) {
        m_runs = other.m_count > 0 ? std::make_unique_for_overwrite<std::uint32_t[]>(other.m_count) : nullptr;
        m_capacity = other.m_count;
    }
    if (other.m_count > 0)
        std::memcpy(m_runs.get(), other.m_runs.get(), other.m_count * sizeof(std::uint32_t));
    m_count = other.m_count;
    m_end = other.m_end;
    if (other.m_extra && !other.m_extra->placeholders.empty())
        extra().placeholders = other.m_extra->placeholders;
}

const std::vector<std::shared_ptr<TextPlaceholder>>& SegmentList::compactPlaceholders() const
{
    static const std::vector<std::shared_ptr<TextPlaceholder>> none;
    return m_extra ? m_extra->placeholders : none;
}

std::uint32_t* SegmentList::roomForRuns(std::uint32_t count, std::vector<std::shared_ptr<TextPlaceholder>> placeholders)
{
    clear();
    if (count != m_capacity) {
        m_runs = count > 0 ? std::make_unique_for_overwrite<std::uint32_t[]>(count) : nullptr;
        m_capacity = count;
    }
    // The runs are still unset and m_end is 0: the caller has to write all count runs and then
    // call sumRunLengths before the list is used.
    m_count = count;
    if (!placeholders.empty())
        extra().placeholders = std::move(placeholders);
    return m_runs.get();
}

void SegmentList::sumRunLengths()
{
    m_end = std::accumulate(m_runs.get(), m_runs.get() + m_count, 0,
                            [](int sum, std::uint32_t run) { return sum + lengthOf(run); });
}

void SegmentList::assignRuns(std::span<const std::uint32_t> runs,
                             std::vector<std::shared_ptr<TextPlaceholder>> placeholders)
{
    // runs must not view this list's own array, which roomForRuns may free before the copy.
    std::copy(runs.begin(), runs.end(), roomForRuns(static_cast<std::uint32_t>(runs.size()), std::move(placeholders)));
    sumRunLengths();
}

bool SegmentList::fitsNarrow() const
{
    // ORing the runs shows in one pass whether any uses a bit the narrow form lacks, as a length
    // of 128 or a look of 64 does. A placeholder's look is its index, so a 65th rules it out too.
    return isCompact()
           && (std::accumulate(m_runs.get(), m_runs.get() + m_count, std::uint32_t{0}, std::bit_or<>()) & wideOnly) == 0;
}

void SegmentList::copyNarrow(std::uint16_t* into) const
{
    // Call only when fitsNarrow holds, as longer lengths would run into the bits of the look; into
    // needs room for size() runs. Length 5, look 3 and kind 2 become 5 + 3 * 128 + 2 * 8192 =
    // 16773.
    std::transform(m_runs.get(), m_runs.get() + m_count, into, [](std::uint32_t run) { return narrow(run); });
}

void SegmentList::assignRuns(std::span<const std::uint16_t> narrowRuns,
                             std::vector<std::shared_ptr<TextPlaceholder>> placeholders)
{
    std::uint32_t* const into = roomForRuns(static_cast<std::uint32_t>(narrowRuns.size()), std::move(placeholders));
    // Widening 16773 gives back length 5, look 3 and kind 2. No widths come back with the runs.
    std::transform(narrowRuns.begin(), narrowRuns.end(), into, [](std::uint16_t run) { return widen(run); });
    sumRunLengths();
}
