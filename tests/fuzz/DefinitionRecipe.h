#pragma once

#include <memory>
#include <string>
#include <vector>

// A small syntax definition written as one item per line, so that a fuzzer can mutate it and a
// person can write a seed by hand. The first character of a line says what it adds:
//
//   S<pattern>  a new context with this start pattern        E<pattern>  the end pattern of the last context
//   M<pattern>  a new context with this entry pattern        K<word>     a keyword of the last context (a new one if none)
//   X<pattern>  a regExes pattern of the last context       P<pattern>  the placeholder pattern, written here in the file
//   {           later contexts nest in the last one          }           back out of one nesting
//   C           contexts are case-sensitive                  V           the bundled syntax definition instead of all this
//
// Patterns are taken as they stand (no escapes; a pattern cannot hold an LF) and empty ones are
// left out; other lines are ignored. Every context gets a colour of its own, so that the colour
// of a segment tells which context made it.
class DefinitionRecipe {
public:
    // Input laid out as recipe lines, a line "--", then the rest (the document, and whatever a
    // target reads after it). Without a "--" line everything is recipe.
    static void split(const std::u32string& input, std::u32string& recipe, std::u32string& rest);

    explicit DefinitionRecipe(const std::u32string& recipe);

    // The syntax-definition file of the recipe.
    std::u32string toXml() const;

    static constexpr unsigned kDefaultColor = 0x010101;
    static constexpr unsigned kPlaceholderColor = 0x0000AA;
    // The colour of the n-th context in file order.
    static unsigned contextColor(int n) { return 0x400000u + static_cast<unsigned>(n); }

private:
    struct Context {
        std::u32string start;
        std::u32string end;
        std::u32string entry;
        std::vector<std::u32string> keywords;
        std::vector<std::u32string> regexes;
        std::vector<Context> nested;
    };

    Context& lastContext();
    void addContext(Context context);

    bool mBundled = false;
    bool mCaseSensitive = false;
    bool mPlaceholderFirst = false;
    std::u32string mPlaceholder;
    std::vector<Context> mContexts;
    // Indexes from mContexts down to the list that new contexts join.
    std::vector<std::size_t> mNesting;
};
