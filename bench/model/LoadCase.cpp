// B1: opening a file - decode, store, split into lines, count them.
#include "Cases.h"
#include "Measure.h"
#include "ModelDocument.h"

#include <memory>

int runLoad(const std::string& file)
{
    auto document = std::make_unique<ModelDocument>();
    // Read after the empty document is built, so the difference to the later reading covers the
    // load and not the construction. The file's bytes are already in memory and count in both
    // readings.
    const double before = Measure::residentMiB();
    const auto start = Measure::Clock::now();
    document->loadText(file);
    // One reading ends the first step and starts the second, so the two parts add up to load_ms:
    // 30 ms and 20 ms give 50 ms.
    const auto stored = Measure::Clock::now();
    document->buildLines();
    const int lineCount = document->lines.Count();
    const auto end = Measure::Clock::now();
    const double peak = Measure::peakResidentMiB();
    const double after = Measure::residentMiB();

    Measure::figure("load_ms", Measure::millisecondsBetween(start, end), "ms");
    Measure::figure("load_text_ms", Measure::millisecondsBetween(start, stored), "ms");
    Measure::figure("load_lines_ms", Measure::millisecondsBetween(stored, end), "ms");
    Measure::count("lines", lineCount);
    Measure::count("characters", document->buffer.Length());
    Measure::figure("rss_before_load_mib", before, "MiB");
    Measure::figure("rss_after_load_mib", after, "MiB");
    Measure::figure("peak_rss_hwm_mib", peak, "MiB");
    return 0;
}
