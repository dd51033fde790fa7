/*
 * Turns a parsed pattern into lookup tables and matches text against them. The builder first emits
 * a program of instructions from the pattern's end to its front, then explores which ordered lists
 * of instructions can be alive after each ASCII character and numbers every distinct list as a
 * state. Order within a list is preference, and each step from emitting splits to cutting after a
 * match must preserve it. Anything the tables cannot express throws Refused, which AnchoredDfa::of
 * turns into a null result. Matching then only reads the finished tables.
 */
#include "platform/AnchoredDfa.h"

#include "platform/RegexTree.h"

#include <map>
#include <optional>

namespace {

using CharSet = RegexTree::CharSet;
using Kind = RegexTree::Kind;
using Node = RegexTree::Node;
using Sequence = RegexTree::Sequence;

// Bounds that keep the tables small and their making quick (it runs when the pattern compiles);
// a pattern beyond them is left to the engine.
constexpr std::size_t maxInstructions = 512;
// State numbers must also fit the std::int16_t entries of m_next.
constexpr std::size_t maxStates = 128;
// Each assertion takes one bit of the std::uint8_t masks and doubles the number of start lists, so
// four of them mean sixteen.
constexpr std::size_t maxAssertions = 4;

// Thrown from any depth of the builder to give up on a pattern; the half-filled automaton is
// discarded by AnchoredDfa::of.
struct Refused {};

bool isWordChar(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
}

} // namespace

// Makes the automaton: the pattern as a program of threads (characters, splits in order of
// preference, assertions, matches), then the automaton's states as the ordered lists of threads
// alive after each character.
class AnchoredDfaBuilder {
public:
    AnchoredDfaBuilder(const RegexTree& tree, AnchoredDfa& dfa)
        : m_tree(tree)
        , m_dfa(dfa)
    {
    }

    // Emits the whole program, then makes the states from its entry. For (a+)|(b) the two
    // alternatives end in Match instructions for groups 1 and 2; without groups each alternative
    // ends in a Match for group 0.
    void build(int captureCount)
    {
        const Node& top = m_tree.node(m_tree.top.front());
        std::vector<int> entries;
        for (const Sequence& alternative : top.alternatives) {
            if (captureCount == 0) {
                entries.push_back(sequence(alternative, emit(Instruction{Instruction::Match, -1, -1, {}, 0, -1})));
                continue;
            }
            // Each alternative must be one group, the whole of it, with no group inside: its
            // offsets are then the match's.
            if (alternative.size() != 1)
                throw Refused{};
            const Node& g = m_tree.node(alternative.front());
            if (g.kind != Kind::Group || g.capture <= 0)
                throw Refused{};
            const int match = emit(Instruction{Instruction::Match, -1, -1, {}, g.capture, -1});
            entries.push_back(alternativesEntry(g.alternatives, match));
        }
        if (captureCount > 0 && static_cast<int>(top.alternatives.size()) != captureCount)
            throw Refused{};
        makeStates(splits(entries));
    }

private:
    // Targets are indices into m_code, with -1 where a field is unused or not yet filled in.
    struct Instruction {
        enum Op : std::uint8_t { Char, Split, Match, Assert } op;
        int x;   // Char, Assert: the next; Split: the preferred way
        int y;   // Split: the other way
        CharSet set;
        int group;     // Match
        int assertion; // Assert
    };

    // Returns the new instruction's index. Callers keep indices rather than references, because a
    // later push_back may move the vector.
    int emit(const Instruction& instruction)
    {
        if (m_code.size() == maxInstructions)
            throw Refused{};
        m_code.push_back(instruction);
        return static_cast<int>(m_code.size()) - 1;
    }

    // The entry of s followed by next; built from the end.
    int sequence(const Sequence& s, int next)
    {
        // Going backwards means each member's successor already exists: for "ab" the b is emitted
        // pointing at next, then the a pointing at the b. An empty sequence emits nothing and
        // returns next itself.
        for (std::size_t i = s.size(); i-- > 0;)
            next = member(m_tree.node(s[i]), next);
        return next;
    }

    int groupEntry(const Node& g, int next)
    {
        if (g.capture > 0)
            throw Refused{}; // a group inside an alternative: its offsets would be wanted
        return alternativesEntry(g.alternatives, next);
    }

    // Every alternative continues at the same next, so what follows the group is emitted once and
    // shared.
    int alternativesEntry(const std::vector<Sequence>& alternatives, int next)
    {
        std::vector<int> entries;
        for (const Sequence& alternative : alternatives)
            entries.push_back(sequence(alternative, next));
        return splits(entries);
    }

    // The entry that tries the entries given in their order.
    int splits(const std::vector<int>& entries)
    {
        // Chains from the back: entries a, b, c become Split(b, c) and then Split(a, that split).
        // A single entry needs no split, and the list must not be empty.
        int entry = entries.back();
        for (std::size_t i = entries.size() - 1; i-- > 0;)
            entry = emit(Instruction{Instruction::Split, entries[i], entry, {}, 0, -1});
        return entry;
    }

    int member(const Node& n, int next)
    {
        switch (n.kind) {
        case Kind::Char:
            return emit(Instruction{Instruction::Char, next, -1, n.set, 0, -1});
        case Kind::Group:
            return groupEntry(n, next);
        case Kind::Repeat:
            return repeat(n, next);
        case Kind::WordBoundary:
        case Kind::NotWordBoundary:
            return assertion(n.kind == Kind::WordBoundary ? AnchoredDfa::Assertion::WordBoundary
                                                          : AnchoredDfa::Assertion::NotWordBoundary,
                             CharSet{}, next);
        case Kind::LookBehind: {
            // The alternatives merge into one set, so (?<=a|b) asks whether the character before
            // is in {a, b}. An alternative that is not exactly one member long is refused.
            CharSet set;
            for (const Sequence& alternative : n.alternatives) {
                if (alternative.size() != 1)
                    throw Refused{};
                set.addAll(m_tree.node(alternative.front()).set);
            }
            return assertion(n.negated ? AnchoredDfa::Assertion::NotBehind : AnchoredDfa::Assertion::Behind, set,
                             next);
        }
        default: // line anchors and lookaheads look at more than where the match begins
            throw Refused{};
        }
    }

    int assertion(AnchoredDfa::Assertion::Kind kind, const CharSet& set, int next)
    {
        // An equal assertion is reused, so a \b at the front of several alternatives takes up only
        // one of the permitted bits.
        std::size_t index = 0;
        while (index < m_dfa.m_assertions.size()
               && !(m_dfa.m_assertions[index].kind == kind && m_dfa.m_assertions[index].setLow == set.low
                    && m_dfa.m_assertions[index].setHigh == set.high))
            ++index;
        if (index == m_dfa.m_assertions.size()) {
            if (index == maxAssertions)
                throw Refused{};
            m_dfa.m_assertions.push_back(AnchoredDfa::Assertion{kind, set.low, set.high});
        }
        return emit(Instruction{Instruction::Assert, next, -1, {}, 0, static_cast<int>(index)});
    }

    // Emits the optional part first and the required copies last, because the program grows from
    // the end: x{2,3} becomes one optional x leading to next, then two plain x in front of it.
    // With a minimum of 1, an unlimited repeat is one copy in front of the loop.
    int repeat(const Node& r, int next)
    {
        const Node& child = m_tree.node(r.child);
        // A possessive repeat gives nothing back, which threads cannot say; a repeated group that
        // may match the empty text is iterated by the engine's own rules.
        if (r.mode == RegexTree::Mode::Possessive || (r.max != 1 && minimumLength(child) == 0))
            throw Refused{};
        const bool lazy = r.mode == RegexTree::Mode::Lazy;
        // The first way of a split is the preferred one: greedy repeats take the body first, lazy
        // ones leave first.
        const auto split = [&](int take, int skip) {
            return emit(Instruction{Instruction::Split, lazy ? skip : take, lazy ? take : skip, {}, 0, -1});
        };
        int entry = next;
        if (r.max == RegexTree::unlimited) {
            // The loop's split comes first; its body goes back to it.
            const int loop = split(-1, next);
            // The body needs the loop's index as its successor, so the split was emitted with -1
            // in place of the body and is patched here. For a lazy repeat the body is the second
            // way, hence y.
            const int body = sequence(r.body, loop);
            (lazy ? m_code[static_cast<std::size_t>(loop)].y : m_code[static_cast<std::size_t>(loop)].x) = body;
            entry = loop;
        } else {
            // Each optional copy holds the next one: x{0,2} is (?:x(?:x)?)?.
            for (int k = r.min; k < r.max; ++k)
                entry = split(sequence(r.body, entry), next);
        }
        for (int k = 0; k < r.min; ++k)
            entry = sequence(r.body, entry);
        return entry;
    }

    // The fewest characters a node can take: (?:a|bc) gives 1, and x{2,5} gives 2. Kinds that take
    // no character count as 0. Used by repeat to spot bodies that may be empty.
    int minimumLength(const Node& n) const
    {
        switch (n.kind) {
        case Kind::Char:
            return 1;
        case Kind::Group: {
            int shortest = -1;
            for (const Sequence& alternative : n.alternatives) {
                int length = 0;
                for (const int member : alternative)
                    length += minimumLength(m_tree.node(member));
                if (shortest < 0 || length < shortest)
                    shortest = length;
            }
            return shortest < 0 ? 0 : shortest;
        }
        case Kind::Repeat:
            return n.min * minimumLength(m_tree.node(n.child));
        default:
            return 0;
        }
    }

    // Adds the threads that pc leads to without taking a character, in order of preference, each
    // once. Assertions are known only where a match begins (mask >= 0).
    void addThreads(int pc, std::vector<int>& list, std::vector<bool>& seen, int mask) const
    {
        // Besides ending the recursion on loops, this keeps only the first arrival at an
        // instruction, which is the preferred one; a later arrival could do nothing the first does
        // not.
        if (seen[static_cast<std::size_t>(pc)])
            return;
        seen[static_cast<std::size_t>(pc)] = true;
        const Instruction& in = m_code[static_cast<std::size_t>(pc)];
        switch (in.op) {
        case Instruction::Char:
        case Instruction::Match:
            list.push_back(pc);
            break;
        case Instruction::Split:
            addThreads(in.x, list, seen, mask);
            addThreads(in.y, list, seen, mask);
            break;
        case Instruction::Assert:
            // The mask is -1 once a character has been taken, so a pattern such as a\b is refused
            // here, while states are made, and not while its program is emitted.
            if (mask < 0)
                throw Refused{}; // an assertion after a character
            if ((mask >> in.assertion) & 1)
                addThreads(in.x, list, seen, mask);
            break;
        }
    }

    // A match cuts the threads it is preferred to.
    void cutAfterMatch(std::vector<int>& list) const
    {
        // For a|ab the list after "a" is a match followed by a thread waiting for b; the second is
        // dropped, so "ab" matches just "a". For ab|a the waiting thread comes first and survives.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (m_code[static_cast<std::size_t>(list[i])].op == Instruction::Match) {
                list.resize(i + 1);
                return;
            }
        }
    }

    int stateOf(std::vector<int> list)
    {
        // No thread left means no state: -1 ends the walk in match.
        if (list.empty())
            return -1;
        // The key is the ordered list, so the same threads in another order of preference form a
        // different state.
        const auto known = m_ids.find(list);
        if (known != m_ids.end())
            return known->second;
        if (m_lists.size() == maxStates)
            throw Refused{};
        AnchoredDfa::State state;
        // After the cut a list holds at most one match, at its end, so a single group number is
        // enough.
        for (const int pc : list) {
            const Instruction& in = m_code[static_cast<std::size_t>(pc)];
            if (in.op == Instruction::Match)
                state.group = in.group;
            else
                state.live = true;
        }
        const int id = static_cast<int>(m_lists.size());
        // The list is copied into the map before it is moved away below. The map, m_lists and
        // m_states must gain their entries together, as the id is the index in both vectors.
        m_ids.emplace(list, id);
        m_lists.push_back(std::move(list));
        m_dfa.m_states.push_back(state);
        return id;
    }

    // What each assertion says for every character before a match (128: none) and both kinds of
    // character where it begins.
    void makeMasks()
    {
        // Indexes 0 to 127 are the character before; 128 stands for the start of the text.
        m_dfa.m_masksBeforeWord.assign(129, 0);
        m_dfa.m_masksBeforeOther.assign(129, 0);
        for (std::size_t i = 0; i < m_dfa.m_assertions.size(); ++i) {
            const AnchoredDfa::Assertion& a = m_dfa.m_assertions[i];
            const CharSet set{a.setLow, a.setHigh};
            if (a.kind == AnchoredDfa::Assertion::WordBoundary || a.kind == AnchoredDfa::Assertion::NotWordBoundary)
                m_dfa.m_wordBoundaries = true;
            for (char32_t before = 0; before <= 128; ++before) {
                const bool wordBefore = before < 128 && isWordChar(before);
                // Both possibilities for the character at the start are worked out in advance, so
                // match needs only one lookup. At the start of the text \b holds before a word
                // character and not before another.
                for (const bool wordHere : {true, false}) {
                    bool holds = false;
                    switch (a.kind) {
                    case AnchoredDfa::Assertion::WordBoundary:
                        holds = wordBefore != wordHere;
                        break;
                    case AnchoredDfa::Assertion::NotWordBoundary:
                        holds = wordBefore == wordHere;
                        break;
                    case AnchoredDfa::Assertion::Behind:
                        holds = before < 128 && set.has(before);
                        break;
                    case AnchoredDfa::Assertion::NotBehind:
                        holds = !(before < 128 && set.has(before));
                        break;
                    }
                    (wordHere ? m_dfa.m_masksBeforeWord : m_dfa.m_masksBeforeOther)[before] |=
                        static_cast<std::uint8_t>(holds << i);
                }
            }
        }
    }

    void makeStates(int start)
    {
        makeMasks();
        // One start list for each combination of assertion bits, including combinations that
        // cannot occur, so match can index m_initial by its mask directly. Without assertions
        // there is one list, for mask 0.
        const std::size_t masks = std::size_t{1} << m_dfa.m_assertions.size();
        for (std::size_t mask = 0; mask < masks; ++mask) {
            std::vector<int> list;
            std::vector<bool> seen(m_code.size(), false);
            addThreads(start, list, seen, static_cast<int>(mask));
            cutAfterMatch(list);
            m_dfa.m_initial.push_back(stateOf(std::move(list)));
        }
        // States are numbered as they are found, so this walks every one.
        for (std::size_t s = 0; s < m_lists.size(); ++s) {
            // Adds this state's row of 128 entries. The loop above keeps reading m_lists.size(),
            // which grows as stateOf finds new states below.
            m_dfa.m_next.resize((s + 1) * 128, -1);
            for (char32_t c = 0; c < 128; ++c) {
                std::vector<int> list;
                std::vector<bool> seen(m_code.size(), false);
                // Threads advance in their order of preference, which hands that order on to the
                // new list. A match thread takes no character and so drops out.
                for (const int pc : m_lists[s]) {
                    const Instruction& in = m_code[static_cast<std::size_t>(pc)];
                    if (in.op == Instruction::Char && in.set.has(c))
                        addThreads(in.x, list, seen, -1);
                }
                cutAfterMatch(list);
                const int next = stateOf(std::move(list));
                m_dfa.m_next[s * 128 + c] = static_cast<std::int16_t>(next);
                // Characters that lead back to the same state are also collected in a table of
                // their own, made at the first such character.
                if (next == static_cast<int>(s)) {
                    // Taken after stateOf, which may have grown m_states and moved its elements.
                    int& loop = m_dfa.m_states[s].loop;
                    if (loop < 0) {
                        loop = static_cast<int>(m_dfa.m_loops.size());
                        m_dfa.m_loops.emplace_back();
                        m_dfa.m_loops.back().fill(false);
                    }
                    m_dfa.m_loops[static_cast<std::size_t>(loop)][c] = true;
                }
            }
        }
    }

    const RegexTree& m_tree;
    AnchoredDfa& m_dfa;
    std::vector<Instruction> m_code;
    // From a list of threads to the number of its state.
    std::map<std::vector<int>, int> m_ids;
    // The reverse of m_ids, by state number; it also serves as the queue of states still to be
    // expanded.
    std::vector<std::vector<int>> m_lists;
};

std::unique_ptr<const AnchoredDfa> AnchoredDfa::of(std::u32string_view pattern, bool caseless, bool dotAll,
                                                   int captureCount)
{
    const std::unique_ptr<const RegexTree> tree = RegexTree::parse(pattern, caseless, dotAll);
    // A group count that differs from the engine's means the two read the pattern differently, so
    // the group numbers could not be relied on.
    if (!tree || tree->captureCount != captureCount)
        return nullptr;
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<AnchoredDfa> dfa(new AnchoredDfa);
    try {
        AnchoredDfaBuilder(*tree, *dfa).build(captureCount);
    } catch (const Refused&) {
        return nullptr;
    }
    return dfa;
}

// Walks one state per character from start and remembers the latest match seen. The group is set
// only on Match, but end may already have been written when the outcome is Unsure, so callers
// should read both only after Match.
AnchoredDfa::Outcome AnchoredDfa::match(std::u32string_view text, std::size_t start, int& end, int& group) const
{
    const std::size_t size = text.size();
    if (start > size)
        return Outcome::NoMatch;
    // The assertions where the match begins; word characters and letter case outside ASCII are
    // the engine's to tell.
    unsigned mask = 0;
    if (!m_assertions.empty()) {
        // Past either edge of the text a NUL stands in: it passes the ASCII test and is no word
        // character, as \b expects there.
        const char32_t before = start > 0 ? text[start - 1] : U'\0';
        const char32_t here = start < size ? text[start] : U'\0';
        if (before >= 128 || (m_wordBoundaries && here >= 128))
            return Outcome::Unsure;
        // Keeps the start of the text (128) apart from a real NUL character before the match.
        const std::size_t beforeIndex = start > 0 ? before : 128;
        mask = isWordChar(here) ? m_masksBeforeWord[beforeIndex] : m_masksBeforeOther[beforeIndex];
    }
    int state = m_initial[mask];
    int found = -1;
    for (std::size_t at = start; state >= 0; ++at) {
        const State& s = m_states[static_cast<std::size_t>(state)];
        // Skipping a run is sound because the state does not change in it, so the end needs
        // recording only once. With [0-9]+ on "123 ", the state after "1" runs to offset 3,
        // records 3 as the end, and the blank then leads to -1.
        if (s.loop >= 0) {
            const std::array<bool, 128>& loop = m_loops[static_cast<std::size_t>(s.loop)];
            while (at < size && text[at] < 128 && loop[text[at]])
                ++at;
        }
        // A later match replaces an earlier one: threads that survived the cut were preferred to
        // it.
        if (s.group >= 0) {
            end = static_cast<int>(at);
            found = s.group;
        }
        // Stopping before the next character is read lets a finished match stand even when a
        // character outside ASCII follows.
        if (!s.live || at == size)
            break;
        const char32_t c = text[at];
        // Unsure even when a match was already found, since a live thread might take this
        // character and yield a preferred match.
        if (c >= 128)
            return Outcome::Unsure;
        state = m_next[static_cast<std::size_t>(state) * 128 + c];
    }
    if (found < 0)
        return Outcome::NoMatch;
    group = found;
    return Outcome::Match;
}
