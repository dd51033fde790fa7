// B3: every line of a loaded file highlighted first to last through the call the background
// highlighter makes, each line started in the context the line before left open.
#include "Cases.h"
#include "Measure.h"
#include "ModelDocument.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Resources.h"

#include <cstdio>
#include <memory>

namespace {

// The highlighter's colour for text outside any context.
constexpr Color plainTextColor = 0x000000;

} // namespace

int runHighlight(const std::string& file)
{
    const QString path = Resources::filePath(QStringLiteral("vuveZIZED.txt"));
    HighlightDefinition definition;
    if (path.isEmpty() || !definition.LoadFromXml(path)) {
        std::fprintf(stderr, "cannot load the syntax definition vuveZIZED.txt from the build's Resources\n");
        return 1;
    }
    ModelDocument document;
    document.load(file);
    const int count = document.lines.Count();

    const double before = Measure::residentMiB();
    const auto start = Measure::Clock::now();
    std::shared_ptr<HighlightContext> open;
    for (int i = 0; i < count; ++i)
        open = document.lines.highlightLine(i, &definition, document.buffer, open, plainTextColor);
    const double time = Measure::millisecondsSince(start);
    const double after = Measure::residentMiB();

    std::size_t segments = 0;
    for (int i = 0; i < count; ++i)
        segments += document.lines.getLine(i)->segments().size();
    Measure::figure("highlight_lines_ms", time, "ms");
    Measure::figure("rss_delta_highlight_lines_mib", after - before, "MiB");
    Measure::count("lines", count);
    Measure::count("segments", static_cast<std::int64_t>(segments));
    return 0;
}
