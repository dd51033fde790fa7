// Reading a pattern into a RegexTree. Whatever the tree cannot say the engine's meaning of is
// refused: anything outside ASCII (its letter case is Unicode's), named or numbered references,
// inline options, verbs, atomic groups, POSIX classes.
#include "platform/RegexTree.h"

#include <optional>
#include <vector>

namespace {

using CharSet = RegexTree::CharSet;
using Kind = RegexTree::Kind;
using Mode = RegexTree::Mode;
using Node = RegexTree::Node;
using Sequence = RegexTree::Sequence;

// Thrown from any depth of the parser and caught in RegexTree::parse, which turns it into a null
// result, so the parsing methods need no error value.
struct Refused {};

// Repeat counts beyond this are left to the engine.
constexpr int maxRepeatCount = 1000;

bool isAsciiLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isAsciiAlnum(char32_t c)
{
    return isAsciiLetter(c) || (c >= U'0' && c <= U'9');
}

CharSet range(char32_t from, char32_t to)
{
    CharSet set;
    for (char32_t c = from; c <= to; ++c)
        set.add(c);
    return set;
}

CharSet digits()
{
    return range(U'0', U'9');
}

CharSet wordCharacters()
{
    CharSet set = range(U'a', U'z');
    set.addAll(range(U'A', U'Z'));
    set.addAll(digits());
    set.add(U'_');
    return set;
}

// The engine's \s: blank, tab, LF, VT, FF, CR.
CharSet spaces()
{
    CharSet set = range(U'\t', U'\r');
    set.add(U' ');
    return set;
}

// In ASCII a small letter lies 32 above its capital, so "K" (75) brings in "k" (107) and the
// reverse. Characters other than letters are left alone.
CharSet withOtherCase(CharSet set)
{
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
        if (set.has(c) || set.has(c + 32)) {
            set.add(c);
            set.add(c + 32);
        }
    }
    return set;
}

int hexValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    return -1;
}

// A recursive descent over the pattern: alternatives() splits at "|", sequence() strings atoms
// together, atom() reads one item and quantified() wraps it in a repeat when a quantifier follows;
// group() and lookaround() start again at alternatives(). Nodes go into the tree children first
// and are referred to by index. For "a(b)" the nodes are a (0), b (1), group 1 (2) and the top
// group (3). One object parses one pattern once.
class Parser {
public:
    Parser(std::u32string_view pattern, bool caseless, bool dotAll, RegexTree& tree)
        : m_pattern(pattern)
        , m_caseless(caseless)
        , m_dotAll(dotAll)
        , m_tree(tree)
    {
    }

    void parse()
    {
        Node top;
        top.kind = Kind::Group;
        top.capture = 0;
        top.alternatives = alternatives();
        if (!atEnd())
            throw Refused{}; // a ")" without its "("
        m_tree.top = {add(std::move(top))};
        m_tree.captureCount = m_captures;
    }

private:
    bool atEnd() const { return m_at >= m_pattern.size(); }
    // Past the end this gives 0, which equals none of the syntax characters, so comparing with one
    // needs no check of the end first. A NUL in the pattern reads as 0 too; where the end itself
    // matters, atEnd() or hasAhead() decides.
    char32_t peek(std::size_t ahead = 0) const
    {
        return m_at + ahead < m_pattern.size() ? m_pattern[m_at + ahead] : char32_t{0};
    }
    bool hasAhead(std::size_t ahead) const { return m_at + ahead < m_pattern.size(); }
    char32_t take()
    {
        if (atEnd())
            throw Refused{};
        return m_pattern[m_at++];
    }
    void expect(char32_t c)
    {
        if (take() != c)
            throw Refused{};
    }

    // Gives the node's index, not its address: the vector may move its nodes as it grows.
    int add(Node node)
    {
        m_tree.nodes.push_back(std::move(node));
        return static_cast<int>(m_tree.nodes.size()) - 1;
    }
    int addChars(const CharSet& set)
    {
        Node node;
        node.kind = Kind::Char;
        node.set = set;
        return add(std::move(node));
    }
    int addAssertion(Kind kind)
    {
        Node node;
        node.kind = kind;
        return add(std::move(node));
    }

    // Gives at least one sequence, and an empty one for each empty branch: "a|" yields two, the
    // second empty. Stops in front of a ")", which the caller must consume or refuse.
    std::vector<Sequence> alternatives()
    {
        std::vector<Sequence> result;
        for (;;) {
            result.push_back(sequence());
            if (atEnd() || peek() != U'|')
                return result;
            ++m_at;
        }
    }

    Sequence sequence()
    {
        Sequence result;
        while (!atEnd() && peek() != U'|' && peek() != U')') {
            const int atom = this->atom();
            result.push_back(quantified(atom));
        }
        return result;
    }

    int atom()
    {
        const char32_t c = take();
        switch (c) {
        case U'(':
            return group();
        case U'[':
            return charClass();
        case U'.': {
            CharSet set = range(0, 127);
            if (!m_dotAll) {
                set = CharSet{};
                for (char32_t d = 0; d < 128; ++d) {
                    if (d != U'\r' && d != U'\n')
                        set.add(d);
                }
            }
            return addChars(set);
        }
        case U'^':
            return addAssertion(Kind::LineStart);
        case U'$':
            return addAssertion(Kind::LineEnd);
        case U'\\':
            return escape();
        case U'*':
        case U'+':
        case U'?':
        case U'{':
            throw Refused{};
        default:
            return literal(c);
        }
    }

    // Letter case is settled here by widening the set. Escaped characters come this way too, so a
    // caseless \x41 matches "A" and "a".
    int literal(char32_t c)
    {
        if (c >= 128)
            throw Refused{};
        CharSet set;
        set.add(c);
        return addChars(m_caseless ? withOtherCase(set) : set);
    }

    // The character an escape stands for, or nothing when it stands for a set; refuses the rest.
    std::optional<char32_t> escapedCharacter(char32_t c, CharSet& set)
    {
        switch (c) {
        case U'd':
            set = digits();
            return std::nullopt;
        case U'D':
            set = digits().inverted();
            return std::nullopt;
        case U'w':
            set = wordCharacters();
            return std::nullopt;
        case U'W':
            set = wordCharacters().inverted();
            return std::nullopt;
        case U's':
            set = spaces();
            return std::nullopt;
        case U'S':
            set = spaces().inverted();
            return std::nullopt;
        case U't':
            return U'\t';
        case U'n':
            return U'\n';
        case U'r':
            return U'\r';
        case U'f':
            return U'\f';
        case U'e':
            return char32_t{0x1B};
        case U'a':
            return char32_t{0x07};
        case U'x':
            return hexEscape();
        default:
            // Escaped punctuation stands for itself. A letter or digit not handled above, as in
            // \1, \p or \K, has a meaning of its own in the engine and is refused.
            if (c >= 128 || isAsciiAlnum(c))
                throw Refused{};
            return c;
        }
    }

    // Reads one or two digits, or up to four in braces: \x41 and \x{0041} both give 4 * 16 + 1 =
    // 65, "A". Without braces a third digit is left as the next literal. The bound on digits keeps
    // value far from overflow.
    char32_t hexEscape()
    {
        int value = 0;
        if (peek() == U'{') {
            ++m_at;
            int count = 0;
            for (; !atEnd() && peek() != U'}'; ++count) {
                const int digit = hexValue(take());
                if (digit < 0 || count >= 4)
                    throw Refused{};
                value = value * 16 + digit;
            }
            expect(U'}');
            if (count == 0)
                throw Refused{};
        } else {
            int count = 0;
            while (count < 2 && !atEnd() && hexValue(peek()) >= 0) {
                value = value * 16 + hexValue(take());
                ++count;
            }
            if (count == 0)
                throw Refused{};
        }
        if (value >= 128)
            throw Refused{};
        return static_cast<char32_t>(value);
    }

    int escape()
    {
        const char32_t c = take();
        if (c == U'b')
            return addAssertion(Kind::WordBoundary);
        if (c == U'B')
            return addAssertion(Kind::NotWordBoundary);
        CharSet set;
        if (const std::optional<char32_t> single = escapedCharacter(c, set))
            return literal(*single);
        return addChars(set);
    }

    int charClass()
    {
        bool negated = false;
        if (peek() == U'^') {
            negated = true;
            ++m_at;
        }
        if (peek() == U']')
            throw Refused{}; // a leading "]" is a member: rare enough to leave to the engine
        CharSet set;
        while (peek() != U']') { // at the end, take() refuses
            char32_t from = 0;
            // A shorthand such as \d has already gone into the set and cannot begin a range: in
            // "[\d-z]" the "-" is then read as a member.
            if (!classMember(set, from))
                continue;
            // A "-" right before the "]" is a member, so "[a-]" holds "a" and "-".
            if (peek() == U'-' && hasAhead(1) && peek(1) != U']') {
                ++m_at;
                char32_t to = 0;
                CharSet ignored;
                // Refuses a range that ends in a shorthand, as in "[a-\d]", or runs backwards, as
                // in "[z-a]"; what lands in ignored is therefore never needed.
                if (!classMember(ignored, to) || to < from)
                    throw Refused{};
                set.addAll(range(from, to));
            } else {
                set.add(from);
            }
        }
        expect(U']');
        // The other case must be added before inverting. For a caseless "[^k]" the set becomes "k"
        // and "K", and both are excluded; inverting first would leave "K" in the set, from which
        // "k" would come back.
        if (m_caseless)
            set = withOtherCase(set);
        return addChars(negated ? set.inverted() : set);
    }

    // One member of a class: true with a single character, false when it added a set.
    bool classMember(CharSet& set, char32_t& single)
    {
        const char32_t c = take();
        if (c == U'[' || c >= 128)
            throw Refused{}; // POSIX names and the like
        if (c != U'\\') {
            single = c;
            return true;
        }
        const char32_t e = take();
        if (e == U'b')
            throw Refused{}; // a backspace inside a class
        CharSet shorthand;
        if (const std::optional<char32_t> one = escapedCharacter(e, shorthand)) {
            single = *one;
            return true;
        }
        set.addAll(shorthand);
        return false;
    }

    int group()
    {
        Node node;
        node.kind = Kind::Group;
        if (peek() == U'?') {
            ++m_at;
            const char32_t c = take();
            if (c == U':') {
                node.capture = -1;
            } else if (c == U'=' || c == U'!') {
                return lookaround(Kind::LookAhead, c == U'!');
            } else if (c == U'<' && (peek() == U'=' || peek() == U'!')) {
                const bool negated = take() == U'!';
                return lookaround(Kind::LookBehind, negated);
            } else {
                throw Refused{};
            }
        } else {
            if (m_insideLookaround)
                throw Refused{};
            // Numbered at the opening parenthesis, before the contents are read, so in "((a)b)"
            // the outer group is 1 and the inner 2.
            node.capture = ++m_captures;
        }
        node.alternatives = alternatives();
        expect(U')');
        return add(std::move(node));
    }

    int lookaround(Kind kind, bool negated)
    {
        // Saved and put back because lookarounds nest: in "(?=(?!a)(b))" the flag must still be
        // set after the inner one ends, or "(b)" would be accepted.
        const bool outer = m_insideLookaround;
        m_insideLookaround = true;
        Node node;
        node.kind = kind;
        node.negated = negated;
        node.alternatives = alternatives();
        m_insideLookaround = outer;
        expect(U')');
        // A lookbehind of characters only: its alternatives have fixed lengths, all a reader needs.
        if (kind == Kind::LookBehind) {
            // A Char node takes exactly one character, so the length of an alternative is its
            // number of members: "(?<=ab|c)" has lengths 2 and 1. Even "a{2}" is refused here,
            // being a Repeat.
            for (const Sequence& alternative : node.alternatives) {
                for (const int member : alternative) {
                    if (m_tree.nodes[static_cast<std::size_t>(member)].kind != Kind::Char)
                        throw Refused{};
                }
            }
        }
        return add(std::move(node));
    }

    // At most four digits, so value cannot overflow; the caller applies maxRepeatCount. No digits
    // at all is refused, and with it "{,3}".
    int number()
    {
        int value = 0;
        int count = 0;
        while (!atEnd() && peek() >= U'0' && peek() <= U'9') {
            value = value * 10 + static_cast<int>(take() - U'0');
            if (++count > 4)
                throw Refused{};
        }
        if (count == 0)
            throw Refused{};
        return value;
    }

    int quantified(int atom)
    {
        if (atEnd())
            return atom;
        int min = 0;
        int max = RegexTree::unlimited;
        switch (peek()) {
        case U'*':
            ++m_at;
            break;
        case U'+':
            ++m_at;
            min = 1;
            break;
        case U'?':
            ++m_at;
            max = 1;
            break;
        case U'{':
            ++m_at;
            min = number();
            if (peek() == U',') {
                ++m_at;
                max = peek() == U'}' ? RegexTree::unlimited : number();
            } else {
                max = min;
            }
            expect(U'}');
            // Refuses "{1001}", "{3,2}" and "{0}", among others.
            if (min > maxRepeatCount || max > maxRepeatCount || max == 0 || (max != RegexTree::unlimited && max < min))
                throw Refused{};
            break;
        default:
            return atom;
        }
        Mode mode = Mode::Greedy;
        if (peek() == U'?') {
            mode = Mode::Lazy;
            ++m_at;
        } else if (peek() == U'+') {
            mode = Mode::Possessive;
            ++m_at;
        }
        // A quantifier on top of a quantifier, as in "a{2}{3}" or "a+++".
        if (!atEnd() && (peek() == U'*' || peek() == U'+' || peek() == U'?' || peek() == U'{'))
            throw Refused{};
        // A reference into the node vector: it must not be used after the add() below, which may
        // move the nodes.
        const Node& child = m_tree.nodes[static_cast<std::size_t>(atom)];
        if (child.kind != Kind::Char && child.kind != Kind::Group)
            throw Refused{};
        if (child.kind == Kind::Group && mode == Mode::Possessive)
            throw Refused{}; // an atomic group in disguise
        // Exactly once needs no Repeat, and lazy or possessive makes no difference to it.
        if (min == 1 && max == 1)
            return atom;
        Node repeat;
        repeat.kind = Kind::Repeat;
        repeat.mode = mode;
        repeat.child = atom;
        repeat.min = min;
        repeat.max = max;
        // The child again as a sequence of one, the form firstCharacters() walks.
        repeat.body = {atom};
        return add(std::move(repeat));
    }

    std::u32string_view m_pattern;
    std::size_t m_at = 0;
    const bool m_caseless;
    const bool m_dotAll;
    RegexTree& m_tree;
    int m_captures = 0;
    bool m_insideLookaround = false;
};

} // namespace

std::unique_ptr<const RegexTree> RegexTree::parse(std::u32string_view pattern, bool caseless, bool dotAll)
{
    auto tree = std::make_unique<RegexTree>();
    try {
        Parser(pattern, caseless, dotAll, *tree).parse();
    } catch (const Refused&) {
        return nullptr;
    }
    return tree;
}

// Adds to first the characters that can begin a match of s from item i on, followed by tail.
// Answers false when some way through takes no character at all, and first is then incomplete as
// an answer. tail is a chain of what follows each enclosing sequence; its links live on the stack
// of the calls still running, so none may be kept. For "(a|)b" the first branch adds "a", and the
// empty one runs on into the tail and adds "b".
bool RegexTree::firstCharacters(const Sequence& s, std::size_t i, const Tail* tail, CharSet& first) const
{
    if (i == s.size())
        return tail && firstCharacters(*tail->sequence, tail->index, tail->next, first);
    const Node& n = node(s[i]);
    switch (n.kind) {
    case Kind::Char:
        first.addAll(n.set);
        return true;
    case Kind::Group: {
        const Tail rest{&s, i + 1, tail};
        for (const Sequence& alternative : n.alternatives) {
            if (!firstCharacters(alternative, 0, &rest, first))
                return false;
        }
        return true;
    }
    case Kind::Repeat: {
        // The rest leads past the repeat, not back into it, since another round can only begin
        // with characters already added. For "a?b" the body adds "a" and, with min 0, what follows
        // adds "b"; "a*" alone gives false.
        const Tail rest{&s, i + 1, tail};
        // Taken at least once, the child starts the match; taken never, what follows does.
        return firstCharacters(n.body, 0, &rest, first) && (n.min > 0 || firstCharacters(s, i + 1, tail, first));
    }
    default: // takes no character
        // Assertions are passed over unchecked, so the set may hold characters that no match
        // starts with: "(?!a)\w" still includes "a".
        return firstCharacters(s, i + 1, tail, first);
    }
}
