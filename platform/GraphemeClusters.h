#pragma once

#include <QString>
#include <string_view>
#include <vector>

// Where the grapheme clusters of a text begin, as Qt's text layout keeps them together: a letter
// with the marks after it, a pair of regional indicators, an emoji sequence joined by zero-width
// joiners. Qt shapes such a cluster as one, so that anything cut out of a text is drawn as its
// place measures only when it begins and ends with a cluster.
class GraphemeClusters {
public:
    // Offsets count the code points of the text.
    explicit GraphemeClusters(std::u32string_view text);

    // Whether a cluster begins at offset; the text's start and end always count as such.
    bool beginsAt(int offset) const;
    // The first offset at or after offset where a cluster begins.
    int nextBeginning(int offset) const;
    // The last offset at or before offset where a cluster begins.
    int previousBeginning(int offset) const;

    // The same for a text in UTF-16 units: the last place at or before unit, after from (where a
    // cluster begins), where a cluster begins; -1 where none does.
    static qsizetype lastBeginning(const QString& text, qsizetype from, qsizetype unit);

    // Whether a cluster may carry on from before to the c after it: a mark, a joiner or another
    // format character, an emoji modifier or tag, the letters that attach as marks, Hangul jamo
    // joining into a syllable, a pair of regional indicators, a consonant after a virama, or a
    // character that begins a cluster and carries it on (the Arabic number signs and the like).
    // Where not, a cluster surely begins at c, found by these two characters alone: nearly every
    // pair, and every pair of ASCII characters but CR LF.
    static bool mayCarryOn(char32_t before, char32_t c);

    // Whether c is a mark drawn on the character before it (nonspacing or enclosing): one that
    // opens a text stands on no letter.
    static bool isMark(char32_t c);

private:
    std::vector<bool> mBegins; // one entry per code point, and one for the end
};
