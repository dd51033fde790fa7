/*
 * Sends key events to a shown control and times each one together with the repaint that follows
 * it. The bytes come from a file or from generatedProgram, and both go through the same decoding
 * into a control prepared by setUp. The text is coloured first, so that background highlighting
 * does not mix with the key times. The caret is then put in the middle for the letters and
 * Returns, and the PageDown run goes on from where they end.
 */
#include "TypingPaintCase.h"

#include "bench/Figures.h"
#include "bench/RepeatedBlock.h"
#include "bench/app/EventLoopWaits.h"

#include "app/DocumentDecoding.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Resources.h"
#include "platform/TextConvert.h"

#include <QFile>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Lines count from 0, so this is the 500,000th line, the middle of the generated million.
constexpr int caretLine = 499999;
constexpr int linesAboveCaret = 10;
constexpr int keys = 2000;
// Every this many keys one is a Return.
constexpr int returnEvery = 40;
constexpr int pagesDown = 500;
constexpr int highlightingSeconds = 600;

QByteArray generatedProgram()
{
    const std::u32string text = repeatedBlock(
        {
            "! Part %d of the generated program",
            "Sub Draw%d(x As Integer, y As Integer) ! paints one frame",
            "    Dim r As Single, label$ As String",
            "    r = SQR(x * x + y * y) / 2.5E1",
            "    If r > 10 Then",
            "        Graphics.drawLine(x, y, x + 40, y + %d)",
            "    Else",
            "        Print \"small radius: \"; r; \" at step %d\"",
            "    End If",
            "End Sub",
            "",
        },
        1000000);
    return TextConvert::toQString(text).toUtf8();
}

// The settings the document window gives its control, in the font of the comparison runs.
void setUp(CodeEditor& control, const std::shared_ptr<const HighlightDefinition>& definition)
{
    control.setTextSize(13);
    control.setLineNumbersTextSize(13);
    control.setTextFont(QStringLiteral("DejaVu Sans Mono"));
    control.setLineNumbersTextFont(QStringLiteral("DejaVu Sans Mono"));
    control.setDisplayLineNumbers(true);
    control.setTabWidth(4);
    control.AutoIndentNewLines = true;
    control.EnableAutocomplete = false;
    control.AutoCloseBrackets = false;
    // Without a definition the folding setting is left as the control has it, and the text stays
    // uncoloured.
    if (definition) {
        control.setSyntaxDefinition(definition);
        control.setEnableLineFoldings(definition->SupportsCodeBlocks());
    }
    control.resize(1000, 800);
    control.show();
    // A window not yet exposed skips its synchronous repaints.
    if (!QTest::qWaitForWindowExposed(&control))
        std::printf("the control was not exposed\n");
}

// values must not be empty, because the result of max_element is dereferenced.
void printFigures(const char* name, const std::vector<double>& values)
{
    figure((std::string(name) + " p50").c_str(), percentile(values, 0.50), "ms");
    figure((std::string(name) + " p99").c_str(), percentile(values, 0.99), "ms");
    figure((std::string(name) + " max").c_str(), *std::max_element(values.begin(), values.end()), "ms");
}

} // namespace

int benchmarkTypingWithRepaint(const QString& path)
{
    QByteArray bytes;
    if (path.isEmpty()) {
        bytes = generatedProgram();
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 2;
        }
        bytes = file.readAll();
    }
    auto definition = std::make_shared<HighlightDefinition>();
    // A definition that fails to load is dropped and the run goes on with plain text. The wait for
    // the colouring is then skipped and its figure is close to zero.
    if (!definition->LoadFromXml(Resources::filePath(QStringLiteral("vuveZIZED.txt"))))
        definition.reset();

    CodeEditor control;
    setUp(control, definition);
    bool coloured = false;
    control.events.HighlightingComplete = [&](CodeEditor&) { coloured = true; };
    auto start = Clock::now();
    DocumentDecoding::loadInto(control, bytes);
    figure("open", millisecondsSince(start), "ms");
    // Only the run over the new text counts; the start may have reported another.
    coloured = false;
    start = Clock::now();
    if (definition && !waitUntil([&] { return coloured && !control.HighLighterTaskBusy(); }, highlightingSeconds))
        std::printf("the text was not coloured within %d s\n", highlightingSeconds);
    figure("wait until coloured", millisecondsSince(start), "ms");
    figure("lines", control.LineCount(), "");

    control.setFocus();
    control.setSelStart(control.CharPosAtLineNum(caretLine));
    // The top line becomes 499,989, which leaves ten lines above the caret.
    control.setScrollPosition(caretLine - linesAboveCaret);
    control.ResetUndo();
    // Paints the new position once before the counter and the clock start, so that the first key
    // does not pay for the jump to the middle.
    control.repaint();
    int paints = 0;
    // Each key is followed by one repaint of its own, so a count well above 2,000 means that the
    // key handling causes further paints.
    control.events.PaintOver = [&](CodeEditor&, QPainter&, int) { ++paints; };

    std::vector<double> typed;
    std::vector<double> returns;
    for (int i = 1; i <= keys; ++i) {
        // As i starts at 1, the Returns fall on keys 40, 80 and so on up to 2,000: 50 Returns and
        // 1,950 letters.
        const bool isReturn = i % returnEvery == 0;
        start = Clock::now();
        QTest::keyClick(&control, isReturn ? Qt::Key_Return : static_cast<Qt::Key>(Qt::Key_A + i % 26));
        control.repaint();
        (isReturn ? returns : typed).push_back(millisecondsSince(start));
    }
    // The Returns are 2.5% of the pooled keys. If they are the slowest, the pooled p99 falls among
    // them, which is why their own median is printed as well.
    std::vector<double> all = typed;
    all.insert(all.end(), returns.begin(), returns.end());
    printFigures("key and repaint", all);
    std::printf("paints during the keys: %d\n", paints);
    figure("Return and repaint p50", percentile(returns, 0.50), "ms");
    // Each Return should move the caret down one line, so 499,999 + 2,000 / 40 gives 500,049.
    // Another number means that keys were lost or handled differently, and the timings do not
    // stand for this typing.
    std::printf("caret line after the keys: %d (expected %d)\n", control.CaretLine(), caretLine + keys / returnEvery);

    std::vector<double> pages;
    for (int i = 0; i < pagesDown; ++i) {
        start = Clock::now();
        QTest::keyClick(&control, Qt::Key_PageDown);
        control.repaint();
        pages.push_back(millisecondsSince(start));
    }
    printFigures("PageDown and repaint", pages);
    return 0;
}
