// Fuzz target: the syntax-definition reader and writer. The input is a definition file. One that
// does not load is fine; one that loads must write a file that loads again, writes the same file
// again, and highlights like the original: a save and a reload change nothing. Both highlight
// every line whole (see LineCoverage.h).

#include "FuzzApplication.h"
#include "FuzzCheck.h"
#include "HighlightOracle.h"
#include "LineCoverage.h"
#include "SegmentRecord.h"
#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"

#include <algorithm>

namespace {

// Lines in the shapes that definitions care about: words, strings, comments, blocks, numbers,
// placeholders. The file's own lines follow them, since its patterns are written near text they
// are meant to match.
const std::u32string kSampleLines =
    U"Sub main(x As Integer) ! comment \"quoted\"\n"
    U"  If a = 1 Then b = \"text\" Else c = 2.5E3\r\n"
    U"a /* block <#name#> comment\r"
    U"still inside */ after {{field}} $(var)\n"
    U"\t<tag attr='v'>REM end</tag>\n";
constexpr int kMaxFileLines = 30;
constexpr int kMaxLineLength = 200;

std::u32string linesToHighlight(const std::u32string& file)
{
    std::u32string result = kSampleLines;
    std::size_t start = 0;
    for (int n = 0; n < kMaxFileLines && start < file.size(); ++n) {
        const std::size_t end = std::min(file.find(U'\n', start), file.size());
        result += file.substr(start, std::min<std::size_t>(end - start, kMaxLineLength)) + U"\n";
        start = end + 1;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    MessageCenter::resetForTests();
    const std::u32string file = decodeInput(data, size);

    HighlightDefinition loaded;
    if (!loaded.LoadFromXml(file))
        return 0;
    const std::u32string written = loaded.ToXML();
    HighlightDefinition reloaded;
    FUZZ_CHECK(reloaded.LoadFromXml(written), "the written file does not load:\n" << TextConvert::toUtf8(written));
    const std::u32string rewritten = reloaded.ToXML();
    FUZZ_CHECK(rewritten == written, "written after a reload:\n"
                                         << TextConvert::toUtf8(rewritten) << "\nwritten first:\n"
                                         << TextConvert::toUtf8(written));

    const bool plain = HighlightOracle(loaded).applies();
    GapBuffer buffer;
    buffer.setText(linesToHighlight(file));
    LineManager first(buffer, 4);
    first.setText(buffer.Length());
    LineManager second(buffer, 4);
    second.setText(buffer.Length());
    std::shared_ptr<HighlightContext> firstOpen;
    std::shared_ptr<HighlightContext> secondOpen;
    for (int i = 0; i < first.Count(); ++i) {
        TextLine& a = *first.getLine(i);
        TextLine& b = *second.getLine(i);
        a.Highlight(&loaded, buffer, firstOpen, 0);
        b.Highlight(&reloaded, buffer, secondOpen, 0);
        firstOpen = a.Context;
        secondOpen = b.Context;
        const auto before = SegmentRecord::of(a.segments());
        const auto after = SegmentRecord::of(b.segments());
        const std::u32string text = buffer.getText(a.Offset(), a.Length());
        FUZZ_CHECK(before == after, "line " << i << " " << shown(text) << " as loaded:\n"
                                            << SegmentRecord::describe(before) << "after a save and a reload:\n"
                                            << SegmentRecord::describe(after));
        FUZZ_CHECK(contextName(firstOpen) == contextName(secondOpen),
                   "line " << i << " " << shown(text) << " leaves " << contextName(firstOpen)
                           << " open as loaded, " << contextName(secondOpen) << " after a save and a reload");
        checkLineCoverage(a, buffer, i, plain);
        checkLineCoverage(b, buffer, i, plain);
    }
    return 0;
}
