// B5lit and B5re: every match in a loaded file, each search starting where the last match ended.
#include "Cases.h"
#include "Measure.h"
#include "ModelDocument.h"
#include "platform/RegexSearch.h"

#include <cstdio>
#include <string_view>

namespace {

struct Found {
    std::int64_t matches = 0;
    double milliseconds = 0;
};

// The search is compiled before the clock starts; it reads the buffer's text in place.
Found findAll(RegexSearch& search, std::u32string_view subject)
{
    if (!search.isValid()) {
        std::fprintf(stderr, "invalid pattern: %s\n", search.errorMessage().c_str());
        return {-1, 0};
    }
    Found found;
    const auto start = Measure::Clock::now();
    for (auto match = search.searchView(subject, 0); match; match = search.search())
        ++found.matches;
    found.milliseconds = Measure::millisecondsSince(start);
    return found;
}

} // namespace

int runFindLiteral(const std::string& file)
{
    ModelDocument document;
    document.load(file);
    // The gap goes to the end once, before the clock: the text is then one run, searched where it lies.
    const std::u32string_view subject = document.buffer.contiguousText();

    RegexSearch search(RegexSearch::literalPattern(U"long"));
    search.setCaseSensitive(true);
    const Found matchCase = findAll(search, subject);
    search.setCaseSensitive(false);
    const Found noCase = findAll(search, subject);

    Measure::figure("find_matchcase_ms", matchCase.milliseconds, "ms");
    Measure::count("matches_matchcase", matchCase.matches);
    Measure::figure("find_nocase_ms", noCase.milliseconds, "ms");
    Measure::count("matches_nocase", noCase.matches);
    return matchCase.matches < 0 || noCase.matches < 0 ? 1 : 0;
}

int runFindRegex(const std::string& file)
{
    ModelDocument document;
    document.load(file);
    // The gap goes to the end once, before the clock: the text is then one run, searched where it lies.
    const std::u32string_view subject = document.buffer.contiguousText();

    RegexSearch search(U"\\bGOSUB\\s+[0-9]+");
    search.setCaseSensitive(true);
    const Found found = findAll(search, subject);

    Measure::figure("find_regex_ms", found.milliseconds, "ms");
    Measure::count("matches_regex", found.matches);
    return found.matches < 0 ? 1 : 0;
}
