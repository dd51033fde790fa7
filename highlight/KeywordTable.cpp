/*
 * Stores keywords under their lower-case form in a hash table and finds the one that starts at a
 * given word of a text. A list is first tested with takes and then added, each keyword being
 * unescaped and inserted with its list number and its position. A lookup measures the word, then
 * tries it alone and joined to the words after it, keeping the entry with the lowest list and
 * position. The masks and flags gathered while inserting let the lookup stop early.
 */
#include "highlight/KeywordTable.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr std::size_t longestKeyword = 63; // fits the length mask

bool isAscii(char32_t c)
{
    return c < 0x80;
}

// Folds A to Z only; the narrowing cast needs an ASCII character.
char lowered(char32_t c)
{
    return static_cast<char>(c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c);
}

// Characters with a meaning of their own in a pattern: a keyword holding one unescaped is no
// plain word.
bool isPatternSyntax(char32_t c)
{
    return std::u32string_view(U"\\^$.|?*+()[]{}").find(c) != std::u32string_view::npos;
}

} // namespace

// Returns the plain text a keyword pattern stands for, or an empty string if it is no plain word:
// "Graphics\.drawArc" gives "Graphics.drawArc", while "\d" and "a+" give nothing.
std::string KeywordTable::unescaped(const std::u32string& keyword)
{
    std::string plain;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        char32_t c = keyword[i];
        if (c == U'\\') {
            // An escaped punctuation character stands for itself; an escaped letter or digit is
            // a class, an anchor or a reference.
            if (++i == keyword.size())
                return {};
            c = keyword[i];
            if (!isAscii(c) || isWordChar(c) || c < 0x21)
                return {};
        } else if (!isAscii(c) || c < 0x20 || c == 0x7f || isPatternSyntax(c)) {
            return {};
        }
        plain += static_cast<char>(c);
    }
    // Lookups start and end at word edges, so a keyword with punctuation at either end could not
    // be found.
    if (plain.empty() || plain.size() > longestKeyword || !isWordChar(static_cast<unsigned char>(plain.front()))
        || !isWordChar(static_cast<unsigned char>(plain.back())))
        return {};
    return plain;
}

// One refused keyword refuses the whole list, and so does an empty list.
bool KeywordTable::takes(const std::vector<std::u32string>& keywords)
{
    return !keywords.empty()
           && std::all_of(keywords.begin(), keywords.end(), [](const std::u32string& k) { return !unescaped(k).empty(); });
}

void KeywordTable::add(int alternative, const std::vector<std::u32string>& keywords)
{
    // The order is the index in the list as given, so a skipped keyword leaves a gap but the
    // ranking holds.
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        const std::string spelling = unescaped(keywords[i]);
        if (!spelling.empty())
            insert(spelling, alternative, static_cast<int>(i));
    }
}

void KeywordTable::insert(const std::string& spelling, int alternative, int order)
{
    // At most half the slots are ever filled, so each probe meets a free slot and ends. With 16
    // slots, 8 keys fit and the next insert grows the table.
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    std::string key;
    std::uint32_t hash = hashStart;
    for (const char c : spelling) {
        key += lowered(static_cast<unsigned char>(c));
        hash = hashStep(hash, key.back());
        if (!isWordChar(static_cast<unsigned char>(c))) {
            m_separator[static_cast<unsigned char>(c)] = true;
            m_hasSeparators = true;
        }
    }
    m_first[static_cast<unsigned char>(key.front())] = true;
    m_longest = std::max(m_longest, key.size());
    m_lengths |= std::uint64_t{1} << key.size();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    // Spellings that differ only in letter case, such as "Print" and "print", share one slot.
    while (!m_slots[i].key.empty() && m_slots[i].key != key)
        i = (i + 1) & mask;
    Slot& slot = m_slots[i];
    if (slot.key.empty()) {
        slot.key = key;
        slot.hash = hash;
        ++m_used;
    }
    slot.entries.push_back(Entry{alternative, order, spelling});
    // Sorted on each insert, so the first entry that fits is the best of its slot, whatever order
    // the lists were added in.
    std::sort(slot.entries.begin(), slot.entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.alternative, a.order) < std::tie(b.alternative, b.order);
    });
}

void KeywordTable::grow()
{
    // The mask depends on the table's length, so each key is placed afresh from its stored hash.
    // Keys are distinct, so the first free slot will do.
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
    const std::size_t mask = m_slots.size() - 1;
    for (Slot& slot : old) {
        if (slot.key.empty())
            continue;
        std::size_t i = slot.hash & mask;
        while (!m_slots[i].key.empty())
            i = (i + 1) & mask;
        m_slots[i] = std::move(slot);
    }
}

// Needs a table that has slots; bestAt ensures this by testing the length mask first, which is
// zero until something is inserted.
const KeywordTable::Slot* KeywordTable::lookUp(std::string_view folded, std::uint32_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.key.empty())
            return nullptr;
        if (slot.hash == hash && slot.key == folded)
            return &slot;
    }
}

const KeywordTable::Entry* KeywordTable::bestAt(std::u32string_view text, std::size_t start, std::size_t wordEnd,
                                                bool caseSensitive, std::size_t& end, bool& unsure) const
{
    char folded[longestKeyword + 1];
    std::size_t length = 0;
    std::uint32_t hash = hashStart;
    const Entry* best = nullptr;
    std::size_t from = start;
    std::size_t to = wordEnd;
    // Each candidate ends where a word ends: the word at start, then that word joined by
    // punctuation to the next, and so on, as long as some keyword is that long.
    while (to - start <= m_longest) {
        for (std::size_t i = from; i < to; ++i) {
            folded[length++] = lowered(text[i]);
            hash = hashStep(hash, folded[length - 1]);
        }
        // The length is at most 63 here, so the shift is defined and the buffer suffices.
        if ((m_lengths >> length) & 1u) {
            if (const Slot* slot = lookUp(std::string_view(folded, length), hash)) {
                for (const Entry& entry : slot->entries) {
                    const bool spelled = !caseSensitive
                                         || std::equal(entry.spelling.begin(), entry.spelling.end(),
                                                       text.begin() + static_cast<std::ptrdiff_t>(start),
                                                       [](char a, char32_t b) { return static_cast<unsigned char>(a) == b; });
                    if (!spelled)
                        continue;
                    // A longer candidate wins only by an earlier place. On "Graphics.drawArc", a
                    // list with "Graphics" before "Graphics.drawArc" gives the end 8; the reverse
                    // order gives 16.
                    if (!best || std::tie(entry.alternative, entry.order) < std::tie(best->alternative, best->order)) {
                        best = &entry;
                        end = to;
                    }
                    break;
                }
            }
        }
        if (!m_hasSeparators)
            break;
        std::size_t next = to;
        while (next < text.size() && isAscii(text[next]) && m_separator[text[next]])
            ++next;
        // Without punctuation there is nothing to join, and no keyword ends in punctuation.
        if (next == to || next == text.size())
            break;
        // Even a match already found is dropped, because a longer keyword of an earlier place
        // might take part here.
        if (!isAscii(text[next])) {
            unsure = true;
            return nullptr;
        }
        if (!isWordChar(text[next]))
            break;
        std::size_t nextEnd = next;
        while (nextEnd < text.size() && isWordChar(text[nextEnd]))
            ++nextEnd;
        if (nextEnd < text.size() && !isAscii(text[nextEnd])) {
            unsure = true;
            return nullptr;
        }
        // Only the new part is folded and hashed in the next round; the hash carries on from the
        // shorter candidate.
        from = to;
        to = nextEnd;
    }
    return best;
}

// Fills hit only when the result is Found.
KeywordTable::Result KeywordTable::at(std::u32string_view text, std::size_t at, bool caseSensitive, Hit& hit) const
{
    // The character at the start is taken as a word character without a test.
    std::size_t wordEnd = at + 1;
    while (wordEnd < text.size() && isWordChar(text[wordEnd]))
        ++wordEnd;
    // A character outside ASCII right after the word may still be a letter of a keyword.
    if (wordEnd < text.size() && !isAscii(text[wordEnd]))
        return Result::Unsure;
    bool unsure = false;
    std::size_t end = wordEnd;
    const Entry* best = bestAt(text, at, wordEnd, caseSensitive, end, unsure);
    if (unsure)
        return Result::Unsure;
    if (!best)
        return Result::None;
    hit = Hit{static_cast<int>(at), static_cast<int>(end), best->alternative};
    return Result::Found;
}
