/*
 * Compiles the patterns of a syntax definition and compares capture group counts, throwing at the
 * first mismatch or failure. Contexts are walked recursively, each handing its group count up to
 * the context that joins it, and the definition's symbols and markers follow. Pieces are tested
 * before the pattern built from them, so an error names the piece where it can.
 */
#include "highlight/PatternCheck.h"

#include "highlight/HighlightDefinition.h"
#include "platform/Exceptions.h"
#include "platform/RegexSearch.h"
#include "platform/TextConvert.h"

namespace {

[[noreturn]] void refuse(const std::u32string& pattern, const char* why)
{
    throw QuorvelException("The pattern \"" + TextConvert::toUtf8(pattern) + "\" " + why);
}

} // namespace

void PatternCheck::check(const HighlightDefinition& definition)
{
    PatternCheck checker;
    for (const auto& context : definition.subContexts())
        checker.contextPattern(*context);
    compiles(definition.searchPattern());

    for (const auto& kind : definition.Symbols())
        piece(kind->EntryRegex());
    compiles(definition.symbolPattern());

    for (const auto* table : {&definition.blockStartDef(), &definition.blockEndDef()}) {
        for (std::size_t k = 0; k < table->count(); ++k) {
            for (const BlockMarker& marker : table->valueAt(k))
                compiles(marker.pattern.pattern());
        }
    }
    for (const LineContinuationMarker& marker : definition.lineContinuationDef())
        compiles(marker.pattern.pattern());
}

int PatternCheck::contextPattern(const HighlightContext& context)
{
    // A context reached by several paths is checked once; later visits only need its group count
    // for their sums.
    if (const auto it = m_checked.find(&context); it != m_checked.end())
        return it->second;

    // The same order of sources as HighlightContext::ContextSearchPattern.
    int groups = 0;
    // Only the first source that is not empty counts, and a context with none adds 0 groups.
    if (!context.StartRegEx().empty()) {
        groups = piece(context.StartRegEx());
    } else if (!context.EntryRegEx().empty()) {
        groups = piece(context.EntryRegEx());
    } else if (!context.keywords().empty() || !context.regexes().empty()) {
        const auto& pieces = context.keywords().empty() ? context.regexes() : context.keywords();
        // Starts at 1 for the group around the joined pieces: "a(b)" and "c" must give 1 + 1 + 0 =
        // 2.
        groups = 1;
        for (const std::u32string& p : pieces)
            groups += piece(p);
        joined(context.ContextSearchPattern(), groups);
    } else if (!context.subContexts().empty()) {
        groups = 1;
        for (const auto& sub : context.subContexts())
            groups += contextPattern(*sub);
        joined(context.ContextSearchPattern(), groups);
    }

    // Each sub-context has a group of its own in the context's combined pattern, so checking the
    // parts and that the whole compiles is enough there.
    for (const auto& sub : context.subContexts())
        contextPattern(*sub);
    if (!context.searchPattern().empty())
        compiles(context.searchPattern());
    if (const std::u32string end = context.EndRegEx(); !end.empty())
        compiles(end);

    // Stored once the checks have passed. Sub-contexts visited while summing groups are therefore
    // mere lookups in the loop above.
    m_checked.emplace(&context, groups);
    return groups;
}

int PatternCheck::piece(const std::u32string& pattern)
{
    const int groups = compiles(pattern);
    // "(?:" captures nothing, so a piece that stays inside it leaves the count unchanged.
    const std::optional<int> wrapped = RegexSearch(U"(?:" + pattern + U")").groupCount();
    if (!wrapped || *wrapped != groups)
        refuse(pattern, "does not stay inside a group");
    return groups;
}

void PatternCheck::joined(const std::u32string& pattern, int groups)
{
    // A missing count means the joined pattern does not compile, which is refused just like a
    // wrong count.
    const std::optional<int> actual = RegexSearch(pattern).groupCount();
    if (!actual || *actual != groups)
        refuse(pattern, "is changed by one of its alternatives");
}

int PatternCheck::compiles(const std::u32string& pattern)
{
    const RegexSearch search(pattern);
    const std::optional<int> groups = search.groupCount();
    if (!groups)
        refuse(pattern, "cannot be compiled");
    return *groups;
}
