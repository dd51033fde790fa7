// Opens a generated 50 MB vuveZIZED program the way the program does (App::DoFileOpen into a
// shown document window) and times the road: guessing and decoding the bytes (also as UTF-16 LE
// and Latin-1), the whole open and its pass marking every line's blocks, the control's first
// paint and the end of its highlighting. Then times the enabling pass after a keystroke and
// saving the document. Then searches the find bar for a common word and walks its result list row
// by row to the end (or to a time budget), giving the per-row times at the start and at the end of
// the walk. Prints one figure per line and the peak memory; asserts nothing.
//
// Usage: bench_app [megabytes] [seconds to wait for highlighting] [seconds for the result walk]
//        (defaults 50, 600, 60)
//        bench_app --long-line [megabytes] [seconds to wait for highlighting] [--block-comments]
//        (defaults 50, 120): a document of one long line beside one of short lines (LongLineRun.h),
//        with the shipped definition or with one that adds a comment over lines
//        bench_app --idle-caret [megabytes] [seconds idle] (defaults 4, 3): the CPU time of a window
//        left alone with its caret beside a long line (IdleCaretRun.h)
#include "app/App.h"
#include "app/DocumentDecoding.h"
#include "app/MenuBar1.h"
#include "bench/app/IdleCaretRun.h"
#include "bench/app/LongLineRun.h"
#include "bench/Figures.h"
#include "bench/app/EventLoopWaits.h"
#include "bench/HeadlessProgram.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "platform/TextConvert.h"

#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The word the find bar looks for: on every third line of the program.
const QString commonWord = QStringLiteral("Print");
// Keystrokes, each followed by a timed enabling pass.
constexpr int enablingSamples = 20;
// Rows at each end of the walk whose times are compared.
constexpr std::size_t walkSample = 1000;

// A program of numbered subs with comments (one non-ASCII letter each, so the bytes are UTF-8),
// strings, calls and keywords, until it has the given size.
QByteArray generateProgram(qsizetype bytes)
{
    static const char* const block[] = {
        "! Teil %d des erzeugten Programms, gr\u00F6\u00DFer als n\u00F6tig",
        "Sub Draw%d(x As Integer, y As Integer)",
        "\tDim r As Single, label$ As String",
        "\tr = SQR(x * x + y * y) / 2.5E1",
        "\tIf r > 10 Then",
        "\t\tGraphics.drawLine(x, y, x + 40, y + %d)",
        "\tElse",
        "\t\tPrint \"small radius: \"; r; \" at step %d\"",
        "\tEnd If",
        "End Sub",
        "",
    };
    QByteArray text;
    text.reserve(bytes + 256);
    for (int part = 0; text.size() < bytes; ++part) {
        for (const char* pattern : block) {
            char line[256];
            std::snprintf(line, sizeof line, pattern, part);
            text += line;
            text += '\n';
        }
    }
    return text;
}

const char* encodingName(EditorWin::TextEncoding encoding)
{
    switch (encoding) {
    case EditorWin::TextEncoding::Utf32BE:
        return "UTF-32 BE";
    case EditorWin::TextEncoding::Utf32LE:
        return "UTF-32 LE";
    case EditorWin::TextEncoding::Utf16BE:
        return "UTF-16 BE";
    case EditorWin::TextEncoding::Utf16LE:
        return "UTF-16 LE";
    case EditorWin::TextEncoding::Utf8:
        return "UTF-8";
    case EditorWin::TextEncoding::Ascii:
        return "ASCII";
    case EditorWin::TextEncoding::SystemDefault:
        break;
    }
    return "the system's default";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && LongLineRun::handles(argv[1]))
        return LongLineRun::run(argc, argv);
    if (argc > 1 && IdleCaretRun::handles(argv[1]))
        return IdleCaretRun::run(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const double highlightSeconds = argc > 2 ? std::atof(argv[2]) : 600;
    const double walkSeconds = argc > 3 ? std::atof(argv[3]) : 60;

    HeadlessProgram program(argc, argv);
    if (!program.open())
        return 1;
    const QTemporaryDir& home = program.home();

    const QByteArray bytes = generateProgram(qsizetype(megabytes) * 1024 * 1024);
    const QString path = home.filePath(QStringLiteral("program.bas"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "the program could not be written\n");
            return 1;
        }
    }
    figure("program size", double(bytes.size()) / (1024 * 1024), "MiB");

    // The guess and the decoding alone, as the open does them, for the program in three encodings.
    {
        const QString program = QString::fromUtf8(bytes);
        const QByteArray utf16le(reinterpret_cast<const char*>(program.utf16()), program.size() * 2);
        const QByteArray latin1 = program.toLatin1();
        const struct {
            const char* name;
            const QByteArray& bytes;
        } encodings[] = {{"UTF-8", bytes}, {"UTF-16 LE", utf16le}, {"Latin-1", latin1}};
        for (const auto& encoding : encodings) {
            const std::string label = encoding.name;
            Clock::time_point started = Clock::now();
            const EditorWin::TextEncoding guess = EditorWin::GuessEncoding(encoding.bytes);
            figure(("guess " + label).c_str(), millisecondsSince(started), "ms");
            started = Clock::now();
            const std::u32string text = DocumentDecoding::decode(encoding.bytes, guess);
            figure(("decode " + label).c_str(), millisecondsSince(started), "ms");
            figure(("characters from " + label).c_str(), double(text.size()), "");
            std::printf("guessed for %s: %s\n", encoding.name, encodingName(guess));
        }
    }

    // The whole open: read, guess, decode, the new window, the control's text, the saved copy.
    App& app = program.app();
    Clock::time_point start = Clock::now();
    app.DoFileOpen(nullptr, path);
    const double openMs = millisecondsSince(start);
    figure("App::DoFileOpen", openMs, "ms");
    EditorWin* const window = app.FrontmostEditorWin();
    if (!window) {
        std::fprintf(stderr, "no window was opened\n");
        return 1;
    }
    CodeEditor* const control = window->TestField();
    figure("lines", control->LineCount(), "");
    // The open's own pass that marks the blocks and indentation of every line, once more alone.
    start = Clock::now();
    control->ComputeIndentation();
    figure("block marks and indentation of every line (part of the open)", millisecondsSince(start), "ms");

    bool highlighted = false;
    Clock::time_point highlightedAt;
    alsoOnHighlightingComplete(*control, [&] {
        if (!highlighted)
            highlightedAt = Clock::now();
        highlighted = true;
    });

    PaintWatch watch;
    control->installEventFilter(&watch);
    const Clock::time_point shown = Clock::now();
    if (waitUntil([&] { return watch.painted; }, 60)) {
        QCoreApplication::processEvents();
        figure("first paint after the open", millisecondsSince(shown), "ms");
    } else {
        std::printf("first paint: none within 60 s\n");
    }
    if (waitUntil([&] { return highlighted; }, highlightSeconds))
        figure("HighlightingComplete after the open", std::chrono::duration<double, std::milli>(highlightedAt - shown).count(),
               "ms");
    else
        std::printf("HighlightingComplete: not within %.0f s\n", highlightSeconds);
    figure("peak memory after the open", peakResidentMiB(), "MiB");

    // One enabling pass after a change: the window's own and the menu bar's. A replacement of
    // the same length (a letter's case, near the end) makes the saved-text test compare the text
    // up to the change; a typed key changes the length, so the test stops at the lengths.
    {
        std::vector<double> sameLength;
        for (int change = 0; change < enablingSamples; ++change) {
            const int end = control->TextLength();
            control->setSelStart(end - 2);
            control->setSelLength(1);
            control->setSelText(change % 2 == 0 ? U"B" : U"b");
            start = Clock::now();
            window->Event_EnableMenuItems();
            MenuBar1::instance().EnableMenuItems();
            sameLength.push_back(millisecondsSince(start));
        }
        std::vector<double> typed;
        control->setFocus();
        for (int key = 0; key < enablingSamples; ++key) {
            QTest::keyClick(control, Qt::Key_X);
            start = Clock::now();
            window->Event_EnableMenuItems();
            MenuBar1::instance().EnableMenuItems();
            typed.push_back(millisecondsSince(start));
        }
        figure("enabling pass after a same-length change, p50", percentile(sameLength, 0.5), "ms");
        figure("enabling pass after a same-length change, max", *std::max_element(sameLength.begin(), sameLength.end()),
               "ms");
        figure("enabling pass after a typed key, p50", percentile(typed, 0.5), "ms");
        figure("enabling pass after a typed key, max", *std::max_element(typed.begin(), typed.end()), "ms");
    }

    // Saving the changed document under a new name: the whole write, atomic.
    {
        const QString savedPath = home.filePath(QStringLiteral("saved.bas"));
        start = Clock::now();
        const bool saved = window->DoFileSave(savedPath);
        figure("DoFileSave", millisecondsSince(start), "ms");
        figure("bytes saved", double(QFileInfo(savedPath).size()), "");
        if (!saved || window->TextDiffersFromSaved())
            std::printf("note: the save failed\n");
    }

    // The find bar: the search (one copy of the text, the first match), then the walk, one row
    // per step, without the 5 ms pauses between steps.
    window->FindTF()->setText(commonWord);
    window->FindTimer()->stop();
    start = Clock::now();
    window->FindTimer_Action();
    figure("find bar: search and first match", millisecondsSince(start), "ms");
    std::vector<double> rows;
    const Clock::time_point walkStart = Clock::now();
    bool complete = false;
    while (millisecondsSince(walkStart) < walkSeconds * 1000) {
        window->FindingTimer()->stop();
        const Clock::time_point step = Clock::now();
        window->FindingTimer_Action();
        rows.push_back(millisecondsSince(step));
        if (!window->FindingTimer()->isActive()) {
            complete = true;
            break;
        }
    }
    window->FindingTimer()->stop();
    figure("find bar: rows listed", double(window->mlb()->topLevelItemCount()), "");
    std::printf("find bar: the walk %s\n", complete ? "reached the end" : "stopped at the time budget");
    figure("find bar: walk", millisecondsSince(walkStart), "ms");
    figure("find bar: per row p50", percentile(rows, 0.5), "ms");
    figure("find bar: per row max", rows.empty() ? 0 : *std::max_element(rows.begin(), rows.end()), "ms");
    const std::size_t sample = std::min(walkSample, rows.size());
    figure("find bar: per row p50, first rows", percentile({rows.begin(), rows.begin() + long(sample)}, 0.5), "ms");
    figure("find bar: per row p50, last rows", percentile({rows.end() - long(sample), rows.end()}, 0.5), "ms");
    figure("peak memory", peakResidentMiB(), "MiB");

    // The document is unchanged: the window closes without a question.
    window->close();
    return 0;
}
