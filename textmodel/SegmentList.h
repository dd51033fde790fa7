#pragma once

#include "textmodel/SegmentStyles.h"
#include "textmodel/TextPlaceholder.h"
#include "textmodel/TextSegment.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

// The segments of one line. Highlighting fills it compactly, four bytes a segment (length, kind
// and the number of its look, its offset following from the segments before it), since a whole
// document is highlighted while only the lines on screen are ever painted. To everyone else it is
// a list of segment objects, like the vector it replaces: the objects are made the first time any
// is asked for and kept from then on, so that a segment is the same object at each request and
// what is written into it (its width cache) stays. Placeholders are always objects of their own.
//
// The widths painting measures stay with the list, in either form, together with the number of
// the conditions they were measured under (MeasureConditions): in the compact form one number a
// segment beside the runs, once made in the objects' Width. Any change of the segments forgets
// them, and painting walks the compact form without making objects (forEachSegment).
//
// Anything the compact form cannot hold (a gap between segments, an empty run or one of 64K
// characters, a look beyond the numbered ones, an object pushed in) turns the list into objects,
// so the list always answers exactly what was put in. Like the line that owns it, it has no lock: the lines lock
// guards it, also while a reading makes the objects.
class SegmentList {
public:
    using value_type = std::shared_ptr<TextSegment>;
    using Objects = std::vector<value_type>;
    using const_iterator = Objects::const_iterator;

    SegmentList() = default;
    SegmentList(std::initializer_list<value_type> segments);
    SegmentList(const SegmentList& other);
    SegmentList& operator=(const SegmentList& other);
    SegmentList(SegmentList&& other) noexcept;
    SegmentList& operator=(SegmentList&& other) noexcept;
    SegmentList& operator=(std::initializer_list<value_type> segments);
    ~SegmentList();

    // --- as a list of objects
    std::size_t size() const { return isCompact() ? m_count : m_extra->objects.size(); }
    bool empty() const { return size() == 0; }
    const value_type& operator[](std::size_t index) const { return objects()[index]; }
    const value_type& front() const { return objects().front(); }
    const value_type& back() const { return objects().back(); }
    const_iterator begin() const { return objects().begin(); }
    const_iterator end() const { return objects().end(); }
    void push_back(value_type segment);
    // Empties the list; the room of the compact form stays for the next filling.
    void clear();
    operator const Objects&() const { return objects(); }

    // --- compact filling (highlighting)
    // Appends a segment of any kind but a placeholder, in style, whose number (SegmentStyles)
    // the caller may know already.
    void appendRun(int offset, int length, int type, const SegmentStyles::Style& style)
    {
        appendRun(offset, length, type, style, SegmentStyles::numberOf(style));
    }
    void appendRun(int offset, int length, int type, const SegmentStyles::Style& style, std::uint32_t look)
    {
        if (!tryAppendRun(offset, length, type, look))
            appendRunSlowly(offset, length, type, style, look);
    }
    // The same where the compact form has room for it at once; false (nothing appended) where the
    // caller must make the style and append it the long way.
    bool tryAppendRun(int offset, int length, int type, std::uint32_t look)
    {
        if (m_count < m_capacity && offset == m_end && static_cast<std::uint32_t>(length - 1) < maxLength
            && look <= maxLook && static_cast<std::uint32_t>(type) < TextSegment::TypePlaceholder && isCompact()) {
            m_runs[m_count++] = pack(static_cast<std::uint32_t>(length), look, static_cast<std::uint32_t>(type));
            m_end += length;
            m_measuredWith = 0;
            return true;
        }
        return false;
    }
    void appendPlaceholder(std::shared_ptr<TextPlaceholder> placeholder);
    // Drops the segments from index count on.
    void truncate(std::size_t count);
    // Cuts what reaches past length at length and drops what is left empty or lies beyond it
    // (placeholder objects are cut too).
    void cutAt(int length);
    // Replaces the content with a copy of other's that takes no more room than it needs.
    void assignCompact(const SegmentList& other);
    // The compact form as it is packed, to be kept elsewhere and given back by assignRuns: the
    // runs and the placeholders they refer to. Only while the list is compact.
    std::span<const std::uint32_t> compactRuns() const { return {m_runs.get(), m_count}; }
    const std::vector<std::shared_ptr<TextPlaceholder>>& compactPlaceholders() const;
    void assignRuns(std::span<const std::uint32_t> runs, std::vector<std::shared_ptr<TextPlaceholder>> placeholders);
    // The same in half the room, two bytes a run, where every run is short and its look among
    // the first numbered: most lines' are, and a document keeps millions of them.
    bool fitsNarrow() const;
    void copyNarrow(std::uint16_t* into) const;
    // A narrow run's length is its low bits, its look and kind the bits above.
    static constexpr int narrowLengthBits = 7;
    void assignRuns(std::span<const std::uint16_t> narrow, std::vector<std::shared_ptr<TextPlaceholder>> placeholders);
    // Whether the segments are still held compactly (no object made yet).
    bool isCompact() const { return !m_extra || !m_extra->madeObjects; }

    // Calls visit(offset, length, background) for each segment that has a background colour,
    // without making objects.
    template <typename Visit>
    void forEachBackground(Visit visit) const;
    // Calls visit(offset, length, type) for each segment, without making objects.
    template <typename Visit>
    void forEachRange(Visit visit) const;
    // Moves segment starts: segment i then holds the characters from starts[i] to the next
    // segment's start (the last to where the list ends), keeping its look; starts never decrease,
    // and neither a placeholder's start nor the one after it moves, nor the one after a blank. A
    // segment left empty is dropped.
    void moveStarts(std::span<const int> starts);

    // --- widths
    // Whether the widths held were measured under the numbered conditions (MeasureConditions).
    bool measuredUnder(std::uint32_t conditions) const { return conditions != 0 && m_measuredWith == conditions; }
    // Every width held from now on counts as measured under the conditions (a segment still
    // unmeasured keeps a negative width).
    void setMeasuredUnder(std::uint32_t conditions) { m_measuredWith = conditions; }
    // The text under the segments changed without a new split: no width holds.
    void forgetWidths() { m_measuredWith = 0; }
    // Calls visit(segment) for each segment in order until it answers false, without making
    // objects. A compact run is shown as a stand-in made from it, whose Width is the list's width
    // for the run and is kept from what visit leaves in it; once objects exist they are visited.
    template <typename Visit>
    void forEachSegment(Visit visit);
    // How many segments forEachSegment has shown on the calling thread: the work that measuring
    // and painting do along lines, counted the same on any machine.
    static std::uint64_t segmentsVisited() { return t_segmentsVisited; }

private:
    static inline thread_local std::uint64_t t_segmentsVisited = 0;

    // One packed segment: its length, its kind and the number of its look (for a placeholder, its
    // index among the placeholders).
    static constexpr int lengthBits = 16;
    static constexpr int lookBits = 13;
    static constexpr std::uint32_t maxLength = (1u << lengthBits) - 1;
    static constexpr std::uint32_t maxLook = (1u << lookBits) - 1;
    static std::uint32_t pack(std::uint32_t length, std::uint32_t look, std::uint32_t type)
    {
        return length | look << lengthBits | type << (lengthBits + lookBits);
    }
    static int lengthOf(std::uint32_t run) { return static_cast<int>(run & maxLength); }
    static std::uint32_t lookOf(std::uint32_t run) { return (run >> lengthBits) & maxLook; }
    static int typeOf(std::uint32_t run) { return static_cast<int>(run >> (lengthBits + lookBits)); }
    // The narrow form: 7 bits of length (narrowLengthBits), 6 of look, 3 of kind.
    static constexpr int narrowLookBits = 6;
    static constexpr std::uint32_t wideOnly = ((maxLength >> narrowLengthBits) << narrowLengthBits)
                                              | ((maxLook >> narrowLookBits) << (lengthBits + narrowLookBits));
    static std::uint16_t narrow(std::uint32_t run)
    {
        return static_cast<std::uint16_t>(static_cast<std::uint32_t>(lengthOf(run)) | lookOf(run) << narrowLengthBits
                                          | static_cast<std::uint32_t>(typeOf(run)) << (narrowLengthBits + narrowLookBits));
    }
    static std::uint32_t widen(std::uint16_t run)
    {
        constexpr std::uint32_t lengthMask = (1u << narrowLengthBits) - 1;
        constexpr std::uint32_t lookMask = (1u << narrowLookBits) - 1;
        return pack(run & lengthMask, (run >> narrowLengthBits) & lookMask,
                    static_cast<std::uint32_t>(run) >> (narrowLengthBits + narrowLookBits));
    }
    // Empties the list for count runs the caller writes into what it returns.
    std::uint32_t* roomForRuns(std::uint32_t count, std::vector<std::shared_ptr<TextPlaceholder>> placeholders);
    // Where the runs written there end.
    void sumRunLengths();

    const Objects& objects() const;
    Objects& objects();
    void appendRunSlowly(int offset, int length, int type, const SegmentStyles::Style& style, std::uint32_t look);
    void reserve(std::uint32_t count);

    // The compact form: runs, their number, room for more and where the last one ends.
    mutable std::unique_ptr<std::uint32_t[]> m_runs;
    mutable std::uint32_t m_count = 0;
    mutable std::uint32_t m_capacity = 0;
    mutable int m_end = 0;
    // The conditions the widths were measured under; 0 = none.
    mutable std::uint32_t m_measuredWith = 0;
    // What most lines never need, apart so that it costs them one pointer.
    struct Extra {
        std::vector<std::shared_ptr<TextPlaceholder>> placeholders; // of the compact form, in order
        std::vector<double> widths; // of the compact form's runs, -1 = not measured (a placeholder's is its own)
        Objects objects;          // once made, they are the list
        bool madeObjects = false;
    };
    Extra& extra() const;
    mutable std::unique_ptr<Extra> m_extra;
};

template <typename Visit>
void SegmentList::forEachSegment(Visit visit)
{
    if (!isCompact()) {
        for (const auto& segment : m_extra->objects) {
            ++t_segmentsVisited;
            if (!visit(*segment))
                return;
        }
        return;
    }
    if (m_count == 0)
        return;
    std::vector<double>& widths = extra().widths;
    if (widths.size() != m_count)
        widths.assign(m_count, -1);
    TextSegment standIn;
    int offset = 0;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const std::uint32_t run = m_runs[i];
        const int length = lengthOf(run);
        const int type = typeOf(run);
        ++t_segmentsVisited;
        if (type == TextSegment::TypePlaceholder) {
            if (!visit(static_cast<TextSegment&>(*m_extra->placeholders[lookOf(run)])))
                return;
        } else {
            const SegmentStyles::Style& look = SegmentStyles::style(lookOf(run));
            standIn.setOffset(offset);
            standIn.setLength(length);
            standIn.Type = type;
            standIn.TextColor = look.text;
            standIn.BackgroundColor = look.background;
            standIn.HasBackgroundColor = look.background != 0;
            standIn.Bold = look.bold;
            standIn.Italic = look.italic;
            standIn.Underline = look.underline;
            standIn.Width = widths[i];
            const bool goOn = visit(standIn);
            widths[i] = standIn.Width;
            if (!goOn)
                return;
        }
        offset += length;
    }
}

template <typename Visit>
void SegmentList::forEachRange(Visit visit) const
{
    if (!isCompact()) {
        for (const auto& segment : m_extra->objects)
            visit(segment->Offset(), segment->Length(), segment->Type);
        return;
    }
    int offset = 0;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const int length = lengthOf(m_runs[i]);
        visit(offset, length, typeOf(m_runs[i]));
        offset += length;
    }
}

template <typename Visit>
void SegmentList::forEachBackground(Visit visit) const
{
    if (!isCompact()) {
        for (const auto& segment : m_extra->objects) {
            if (segment->HasBackgroundColor)
                visit(segment->Offset(), segment->Length(), segment->BackgroundColor);
        }
        return;
    }
    int offset = 0;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const std::uint32_t run = m_runs[i];
        const int length = lengthOf(run);
        if (typeOf(run) == TextSegment::TypePlaceholder) {
            const TextPlaceholder& placeholder = *m_extra->placeholders[lookOf(run)];
            if (placeholder.HasBackgroundColor)
                visit(placeholder.Offset(), placeholder.Length(), placeholder.BackgroundColor);
        } else if (const Color background = SegmentStyles::style(lookOf(run)).background; background != 0) {
            visit(offset, length, background);
        }
        offset += length;
    }
}
