// Prints, as the print command does, through the control's printer page after page onto an A4
// page's printable area at one point a pixel in a monospaced 12 px font:
//
// - A document of one line of 50 MB (numbered words in a string, as generated data is). Each page
//   goes on from the row the page before stopped at, without laying out the rows before it
//   again, so a page should cost the same at the line's end as at its start: the figures are the
//   page count, the whole time, and the median and longest page among the first, the middle and
//   the last hundred pages.
// - A document of one line of words in several scripts (letters with accents written after them,
//   joining Persian letters) around a run of a million flags, shaped on paper character by
//   character: the same figures, the middle pages lying inside the run of flags, which pairs from
//   its start without a page reading back to it.
// - A document of 60,000 short lines, highlighted as the background highlighter leaves a loaded
//   file (its lines' colours kept in the line table, no line made). Printing should leave the
//   lines as it found them: the figures are the time, the resident memory before, after and
//   after a second print, and the line objects the prints left made.
//
// Asserts nothing.
//
// Usage: bench_print [megabytes] [lines] [flags]   (default 50, 60000 and 1000000)
#include "app/vuveZIZED.h"
#include "bench/Figures.h"
#include "editor/view/CodeEditorPrinter.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Baton.h"
#include "platform/TextConvert.h"
#include "textmodel/DataRange.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A4 less margins of half an inch, in points.
constexpr int PageWidth = 523;
constexpr int PageHeight = 770;
// The pages whose times are compared at the start, the middle and the end of the line.
constexpr std::size_t Sample = 100;

std::u32string oneLineOfWords(std::size_t characters)
{
    std::u32string text = U"x = \"";
    text.reserve(characters + 8);
    for (int i = 1; text.size() + 1 < characters; ++i) {
        const std::string number = std::to_string(i);
        text += U'w';
        text.append(number.begin(), number.end());
        text += U' ';
    }
    text.resize(characters - 1);
    return text + U'"';
}

// Words of letters with accents written after them and of Persian letters, a million code points,
// then the flags, then the words again.
std::u32string wordsAroundFlags(int flags)
{
    constexpr std::size_t wordsLength = 1000000;
    const std::u32string pattern =
        U"cafe\u0301 Vie\u0323\u0302t \u06A9\u062A\u0627\u0628\u062E\u0627\u0646\u0647 \u0641\u0627\u0631\u0633\u06CC ";
    std::u32string words;
    while (words.size() < wordsLength)
        words += pattern;
    std::u32string text = words;
    for (int i = 0; i < flags; ++i)
        text += U"\U0001F1E9\U0001F1EA";
    return text + U' ' + words;
}

void pageFigures(const std::string& prefix, const char* where, const std::vector<double>& pages, std::size_t from)
{
    const std::vector<double> sample(pages.begin() + static_cast<std::ptrdiff_t>(from),
                                     pages.begin() + static_cast<std::ptrdiff_t>(std::min(from + Sample, pages.size())));
    const std::string name = prefix + "page, " + where;
    figure((name + " (median)").c_str(), percentile(sample, 0.5), "ms");
    figure((name + " (max)").c_str(), percentile(sample, 1.0), "ms");
}


// Prints every page of the document from its first line, onto the page painted with g.
std::vector<double> printEveryPage(CodeEditorPrinter& printer, QImage& page, const LineManager& lines)
{
    const DataRange everyLine(0, lines.Count() - 1);
    std::vector<double> pages;
    PrintPosition next;
    while (true) {
        const auto pageStart = Clock::now();
        const std::optional<PrintPosition> end =
            printer.DrawBlock(0, 0, PageWidth, PageHeight, &everyLine, next, true, true);
        pages.push_back(millisecondsSince(pageStart));
        if (!end || end->line > everyLine.Length() || !(next < *end))
            break;
        next = *end;
        page.fill(Qt::white);
    }
    return pages;
}

// Prints a document of one line of the text, its figures named after prefix.
void printOneLongLine(const std::string& prefix, const std::u32string& text, QImage& page, QPainter& g)
{
    auto buffer = std::make_shared<GapBuffer>();
    auto lines = std::make_shared<LineManager>(*buffer, 4);
    buffer->setText(text);
    lines->setText(buffer->Length());
    CodeEditorPrinter printer(&g, buffer, lines, 0x000000, false, false);

    const auto start = Clock::now();
    const std::vector<double> pages = printEveryPage(printer, page, *lines);
    const double total = millisecondsSince(start);

    figure((prefix + "line length").c_str(), static_cast<double>(text.size()), "characters");
    figure((prefix + "pages").c_str(), static_cast<double>(pages.size()), "pages");
    figure((prefix + "printing").c_str(), total, "ms");
    pageFigures(prefix, "first pages", pages, 0);
    pageFigures(prefix, "middle pages", pages, pages.size() / 2);
    pageFigures(prefix, "last pages", pages, pages.size() > Sample ? pages.size() - Sample : 0);
}

void printManyLines(int count, QImage& page, QPainter& g)
{
    HighlightDefinition definition;
    if (!definition.LoadFromXml(TextConvert::toU32(QString::fromUtf8(vuveZIZED())))) {
        std::fprintf(stderr, "cannot load the syntax definition\n");
        return;
    }
    std::u32string text;
    for (int i = 0; i < count; ++i) {
        const std::string line = "    Print \"line " + std::to_string(i) + "\" ' a short comment\n";
        text.append(line.begin(), line.end());
    }
    auto buffer = std::make_shared<GapBuffer>();
    auto lines = std::make_shared<LineManager>(*buffer, 4);
    buffer->setText(text);
    lines->setText(buffer->Length());
    std::shared_ptr<HighlightContext> open;
    for (int i = 0; i < lines->Count(); ++i)
        open = lines->highlightLine(i, &definition, *buffer, open, 0x000000);
    CodeEditorPrinter printer(&g, buffer, lines, 0x000000, false, false);

    // Resident memory without what the allocator keeps but nothing uses.
    const auto resident = [] {
        malloc_trim(0);
        return statusMiB("VmRSS:");
    };
    const double before = resident();
    const auto start = Clock::now();
    const std::vector<double> pages = printEveryPage(printer, page, *lines);
    const double total = millisecondsSince(start);
    const double after = resident();
    // What a print leaves in caches of a bounded size (shaped texts, glyphs) is the same after a
    // second one.
    page.fill(Qt::white);
    printEveryPage(printer, page, *lines);
    const double again = resident();
    int made = 0;
    for (int i = 0; i < lines->Count(); ++i)
        made += lines->madeLine(i) != nullptr;

    figure("short lines", static_cast<double>(lines->Count()), "lines");
    figure("short lines, pages", static_cast<double>(pages.size()), "pages");
    figure("short lines, printing", total, "ms");
    figure("short lines, resident before printing", before, "MiB");
    figure("short lines, resident after printing", after, "MiB");
    figure("short lines, resident after printing again", again, "MiB");
    figure("short lines, line objects left made", made, "lines");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    Baton::install();
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 50;
    const int lineCount = argc > 2 ? std::atoi(argv[2]) : 60000;
    const int flags = argc > 3 ? std::atoi(argv[3]) : 1000000;

    QImage page(PageWidth, PageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter g(&page);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    g.setFont(font);

    // The short lines first, so that the memory they keep is not hidden among what the long line
    // leaves to the allocator.
    printManyLines(lineCount, page, g);
    printOneLongLine("", oneLineOfWords(static_cast<std::size_t>(megabytes * 1024 * 1024)), page, g);
    page.fill(Qt::white);
    printOneLongLine("flags and words, ", wordsAroundFlags(flags), page, g);
    g.end();
    return 0;
}
