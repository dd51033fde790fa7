// Fuzz target: the highlighting engine under a small definition and a document, both made from
// the input (DefinitionRecipe's lines, "--", the document). Every line, highlighted top down with
// the context the line above left open, must come back without an exception, covered exactly by
// its segments; where the definition's patterns mean alone what they mean combined, the
// segments must be those that searching each pattern on its own gives.

#include "DefinitionRecipe.h"
#include "FuzzApplication.h"
#include "FuzzCheck.h"
#include "HighlightOracle.h"
#include "LineCoverage.h"
#include "SegmentRecord.h"
#include "highlight/HighlightDefinition.h"
#include "platform/RegexException.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"

#include <algorithm>

namespace {

// Enough for every shape of line and context carry; more only makes each run slower.
constexpr int kMaxDocumentLength = 2000;
constexpr int kMaxLines = 40;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    MessageCenter::resetForTests();
    std::u32string recipe;
    std::u32string document;
    DefinitionRecipe::split(decodeInput(data, size), recipe, document);
    document.resize(std::min<std::size_t>(document.size(), kMaxDocumentLength));

    HighlightDefinition definition;
    if (!definition.LoadFromXml(DefinitionRecipe(recipe).toXml()))
        return 0;
    const HighlightOracle oracle(definition);
    bool compare = oracle.applies();

    GapBuffer buffer;
    buffer.setText(document);
    LineManager lines(buffer, 4);
    lines.setText(buffer.Length());

    std::shared_ptr<HighlightContext> context;
    for (int i = 0; i < std::min(lines.Count(), kMaxLines); ++i) {
        TextLine& line = *lines.getLine(i);
        const std::shared_ptr<HighlightContext> in = context;
        line.Highlight(&definition, buffer, in, 0);
        checkLineCoverage(line, buffer, i, oracle.applies());
        context = line.Context;
        if (!compare || line.Length() == 0)
            continue;

        // The engine's whole answer, the closing CR's segment included, against the oracle's.
        const std::u32string text = buffer.getText(line.Offset(), line.Length()) + U"\r";
        std::vector<std::shared_ptr<TextSegment>> segments;
        std::vector<std::shared_ptr<TextPlaceholder>> placeholders;
        const auto open = definition.Highlight(text, segments, placeholders, in);
        std::vector<SegmentRecord> expected;
        std::shared_ptr<HighlightContext> expectedOpen;
        try {
            expectedOpen = oracle.highlight(text, expected, in);
        } catch (const RegexException&) {
            compare = false; // a search alone gave up (match limit): no answer to compare with
            continue;
        }
        const std::vector<SegmentRecord> actual = SegmentRecord::of(segments);
        FUZZ_CHECK(actual == expected, "line " << i << " " << shown(text) << " from context " << contextName(in)
                                               << "\nsegments:\n" << SegmentRecord::describe(actual)
                                               << "searching each pattern alone gives:\n"
                                               << SegmentRecord::describe(expected));
        FUZZ_CHECK(open == expectedOpen, "line " << i << " " << shown(text) << " leaves " << contextName(open)
                                                 << " open, searching each pattern alone leaves "
                                                 << contextName(expectedOpen));
    }
    return 0;
}
