// The whole editor control, measured the way the other editor widgets are measured beside it
// (the comparison's contract): one case per process, the control set up and shown as a document
// window shows it (DocumentControl), the file opened through the program's own open (OpenPath),
// keys through QTest to the control, each timed step ending with a synchronous paint. Prints one
// figure per line, "name: value unit", and checks of the work done, "check_NAME: ok|FAILED";
// asserts no timing.
//
// Usage: bench_widget W1|W2|W2c|W3|W4|W5|hlnoise FILE
//        bench_widget idle
//        bench_widget pass
//   W1       open: first paint, first page coloured, resident memory
//   W4, W5   W1, then the jump to the end of the text (W4) or the rest of the text coloured (W5)
//   W2, W2c  2,000 keys typed at line 500,000 of a coloured document (W2c: each key's colouring
//            waited for before its paint); W2_KEYS and W2_LINE change the count and the line
//   W3       500 pages down from the top of a coloured document
//   hlnoise  the event loop's gaps and the events' costs while a document is coloured
//   idle     the same with nothing to do, no control
//   pass     the colouring pass's cases on generated texts, medians of RUNS (3) in this process
// Exit status: 0, 1 when a check failed, 2 for bad arguments or an unreadable file.
#include "Cases.h"
#include "EventProbe.h"
#include "Measuring.h"

#include "DocumentControl.h"

#include "platform/Baton.h"

#include <cstdio>
#include <string>

using namespace widgetbench;

namespace {

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s W1|W2|W2c|W3|W4|W5|hlnoise FILE\n       %s idle|pass\n", program, program);
    return 2;
}

bool isFileCase(const std::string& name)
{
    for (const char* known : {"W1", "W2", "W2c", "W3", "W4", "W5", "hlnoise"}) {
        if (name == known)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage(argv[0]);
    const std::string which = argv[1];
    const bool idle = which == "idle";
    const bool pass = which == "pass";
    if (!idle && !pass && !isFileCase(which)) {
        std::fprintf(stderr, "unknown case %s\n", argv[1]);
        return usage(argv[0]);
    }
    if (idle || pass ? argc != 2 : argc != 3)
        return usage(argv[0]);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    MeasuredApp app(argc, argv);
    // The main thread holds the baton from the start, as in the program, so that every yield
    // point and every wait in the event loop costs what it costs there.
    Baton::install();

    if (idle) {
        runIdleCase(app);
        return anyCheckFailed() ? 1 : 0;
    }
    if (pass) {
        runColouringPassCases();
        return anyCheckFailed() ? 1 : 0;
    }

    const std::optional<QByteArray> bytes = readWholeFile(argv[2]);
    if (!bytes) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    count("file_bytes", bytes->size(), "bytes");
    const std::shared_ptr<const HighlightDefinition> definition = DocumentControl::shippedDefinition();
    if (!definition) {
        std::fprintf(stderr, "cannot load the syntax definition vuveZIZED.txt from the build's Resources\n");
        return 1;
    }

    if (which == "W1")
        runOpenCase(*bytes, definition, AfterOpen::nothing);
    else if (which == "W4")
        runOpenCase(*bytes, definition, AfterOpen::jumpToEnd);
    else if (which == "W5")
        runOpenCase(*bytes, definition, AfterOpen::colourAll);
    else if (which == "W2" || which == "W2c")
        runTypingCase(*bytes, definition, which == "W2c");
    else if (which == "W3")
        runPagingCase(*bytes, definition);
    else
        runHighlightNoiseCase(app, *bytes, definition);
    return anyCheckFailed() ? 1 : 0;
}
