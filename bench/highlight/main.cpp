// Highlights a generated 100,000-line vuveZIZED program with the default syntax definition,
// line after line as the highlighter thread does (each line started in the context the line
// before left open, its text given with its line ending and one CR), and prints the rate.
//
// Usage: bench_highlight [definition file]   (default: vuveZIZED.txt of the build's Resources)

#include "ThreadRun.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Resources.h"
#include "platform/TextConvert.h"
#include "textmodel/SegmentList.h"
#include "textmodel/TextPlaceholder.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int LineCount = 100000;

// A program made of one block of code repeated with numbered names, so that it holds every kind
// of text the definition colours: keywords, functions, classes, strings, numbers and comments.
std::vector<std::u32string> generateProgram()
{
    static const char* const block[] = {
        "! Part %d of the generated program",
        "Sub Draw%d(x As Integer, y As Integer) ! paints one frame",
        "\tDim r As Single, label$ As String",
        "\tr = SQR(x * x + y * y) / 2.5E1",
        "\tIf r > 10 Then",
        "\t\tGraphics.setColor(0.25, 0.5, 1)",
        "\t\tGraphics.drawLine(x, y, x + 40, y + %d)",
        "\tElse",
        "\t\tPrint \"small radius: \"; r; \" at step %d\"",
        "\tEnd If",
        "\tFor i = 1 To 12 STEP 2",
        "\t\tlabel$ = LEFT$(\"item number \" + STR$(i), 8) ! TODO shorten",
        "\tNext i",
        "End Sub",
        "",
        "Function Area%d (w As Double, h As Double) As Double",
        "\tWhile w > 100",
        "\t\tw = w / 2",
        "\tWend",
        "\tArea%d = w * h * Math.PI",
        "End Function",
        "",
    };
    std::vector<std::u32string> lines;
    lines.reserve(LineCount);
    for (int part = 0; static_cast<int>(lines.size()) < LineCount; ++part) {
        for (const char* pattern : block) {
            if (static_cast<int>(lines.size()) == LineCount)
                break;
            char line[256];
            std::snprintf(line, sizeof line, pattern, part);
            lines.push_back(TextConvert::fromUtf8(line));
        }
    }
    return lines;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : Resources::filePath(QStringLiteral("vuveZIZED.txt"));
    HighlightDefinition definition;
    if (path.isEmpty() || !definition.LoadFromXml(path)) {
        std::fprintf(stderr, "cannot load the syntax definition \"%s\"\n", qPrintable(path));
        return 1;
    }

    const std::vector<std::u32string> lines = generateProgram();
    std::vector<std::u32string> texts; // as a line hands its text to the engine
    texts.reserve(lines.size());
    std::size_t bytes = 0;
    for (const std::u32string& line : lines) {
        texts.push_back(line + U"\n\r");
        bytes += TextConvert::toUtf8(line).size() + 1;
    }

    // Segments kept compactly, as a line keeps them; objects are made only for lines painted.
    SegmentList segments;
    std::vector<std::shared_ptr<TextPlaceholder>> placeholders;
    std::shared_ptr<HighlightContext> open;
    std::size_t segmentCount = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::u32string& text : texts) {
        segments.clear();
        placeholders.clear();
        open = definition.Highlight(std::u32string_view(text), segments, placeholders, open);
        segmentCount += segments.size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("highlight lines: %d\n", LineCount);
    std::printf("highlight segments: %zu\n", segmentCount);
    std::printf("highlight seconds: %.3f\n", seconds);
    std::printf("highlight lines per second: %.0f\n", LineCount / seconds);
    std::printf("highlight MB per second: %.2f\n", static_cast<double>(bytes) / 1e6 / seconds);

    benchmarkHighlighterThread(path, lines);
    return 0;
}
