#include "KeysCase.h"

#include "HighlightingCase.h"
#include "bench/Figures.h"

#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"

#include <QEventLoop>
#include <QImage>
#include <QTest>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TypedKeys = 10000;
// Every this many keys one is a Return.
constexpr int ReturnEvery = 40;
constexpr int IndentedReturns = 200;
constexpr int DownMoves = 1000;
// No highlighting run is waited for longer than this.
constexpr int deadlineMs = 120000;

// The control with the indentation of single lines open to the benchmark.
class KeyBenchEditor : public CodeEditor {
public:
    using CodeEditor::private_indentline;
};

void figures(const char* name, const std::vector<double>& values, bool withP99)
{
    std::printf("%s p50: %.3f ms\n", name, percentile(values, 0.50));
    if (withP99)
        std::printf("%s p99: %.3f ms\n", name, percentile(values, 0.99));
    std::printf("%s max: %.3f ms\n", name, *std::max_element(values.begin(), values.end()));
}

// One paint of the whole control into a picture of its size: the paint's own work.
void paint(CodeEditor& editor, QImage& target)
{
    QPainter g(&target);
    editor.Event_Paint(g);
}

// A line's text without its line ending.
std::u32string textOfLine(CodeEditor& editor, int lineIndex)
{
    std::u32string text = editor.GetLine(lineIndex);
    while (!text.empty() && (text.back() == U'\n' || text.back() == U'\r'))
        text.pop_back();
    return text;
}

// The first line at or after from whose text is exactly text.
std::optional<int> lineFrom(CodeEditor& editor, int from, const std::u32string& text)
{
    for (int i = from; i < editor.LineCount(); ++i) {
        if (textOfLine(editor, i) == text)
            return i;
    }
    return std::nullopt;
}

void typing(CodeEditor& editor, QImage& target, int middle)
{
    editor.setSelStart(editor.CharPosAtLineNum(middle) + 1);
    paint(editor, target);
    std::vector<double> keys;
    keys.reserve(TypedKeys);
    for (int i = 1; i <= TypedKeys; ++i) {
        const auto start = Clock::now();
        if (i % ReturnEvery == 0)
            QTest::keyClick(&editor, Qt::Key_Return);
        else
            QTest::keyClick(&editor, static_cast<char>('a' + i % 26));
        paint(editor, target);
        keys.push_back(millisecondsSince(start));
    }
    // The first key moves the buffer's gap from where the load left it to the middle.
    std::printf("key and paint first: %.3f ms\n", keys.front());
    keys.erase(keys.begin());
    figures("key and paint (after the first)", keys, true);
}

void downMoves(CodeEditor& editor, QImage& target, int middle)
{
    editor.setSelStart(editor.CharPosAtLineNum(middle) + 3);
    paint(editor, target);
    std::vector<double> moves;
    moves.reserve(DownMoves);
    for (int i = 0; i < DownMoves; ++i) {
        const auto start = Clock::now();
        QTest::keyClick(&editor, Qt::Key_Down);
        moves.push_back(millisecondsSince(start));
        // The move scrolls by the view the last paint showed.
        paint(editor, target);
    }
    figures("Down key (paint not timed)", moves, false);
    std::printf("caret line after the Down moves: %d\n", editor.CaretLine());
}

void indentedReturns(const std::u32string& program, const std::shared_ptr<const HighlightDefinition>& definition,
                     int middle)
{
    KeyBenchEditor editor;
    showAsUsual(editor);
    editor.setSyntaxDefinition(definition);
    editor.setText(program);
    // The keys would wait for the lines lock the run over the new text holds.
    QEventLoop loop;
    editor.events.HighlightingComplete = [&](CodeEditor&) { loop.quit(); };
    QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
    loop.exec();

    const std::optional<int> header = lineFrom(editor, middle, U"\tIf r > 10 Then");
    const std::optional<int> sub = header ? std::optional<int>(*header - 3) : std::nullopt;
    if (!header || !textOfLine(editor, *sub).starts_with(U"Sub ")) {
        std::printf("no block found after line %d: Return with automatic indentation not timed\n", middle);
        return;
    }
    // The block's lines indented as the re-indentation leaves them, so that Return knows the block.
    std::optional<std::u32string> state;
    for (int i = *sub; i <= *header; ++i)
        editor.private_indentline(i, true, state);

    QImage target(editor.size(), QImage::Format_ARGB32_Premultiplied);
    editor.setSelStart(editor.CharPosAtLineNum(*header) + static_cast<int>(textOfLine(editor, *header).size()));
    paint(editor, target);
    std::vector<double> returns;
    returns.reserve(IndentedReturns);
    for (int i = 0; i < IndentedReturns; ++i) {
        const auto start = Clock::now();
        QTest::keyClick(&editor, Qt::Key_Return);
        returns.push_back(millisecondsSince(start));
        paint(editor, target);
    }
    figures("Return with automatic indentation (paint not timed)", returns, false);
    std::printf("the new line after them: \"%s\"\n",
                textOfLine(editor, editor.CaretLine()) == U"\t\t" ? "\\t\\t" : "not indented two tabs");
}

} // namespace

void benchmarkKeys(const std::u32string& program, const std::shared_ptr<const HighlightDefinition>& definition)
{
    CodeEditor editor;
    showAsUsual(editor);
    editor.setText(program);
    const int middle = editor.LineCount() / 2;
    QImage target(editor.size(), QImage::Format_ARGB32_Premultiplied);
    typing(editor, target, middle);
    downMoves(editor, target, middle);
    if (definition)
        indentedReturns(program, definition, middle);
}
