// Saves a generated vuveZIZED program of 2.4 million lines (53 MB) through the document
// window (EditorWin::DoFileSave in the whole program, headless) after a line typed at its start,
// and in the same run writes the same bytes with the saving function alone (AtomicFile::write), to
// a file of its own in the same folder: the difference is what the save costs before and after its
// write. Each round types a line and does both, each of them first in every other round; the saves
// bring the saved text up to date where it lies. A last round types a line longer than the room the
// saved text has for changes, so that its save copies the saved text anew. The figures are each
// round's, then the first save's, the later saves' median and the last save against the median of
// the writes alone.
//
// Peak memory is the resident size's high-water mark: /proc/self/clear_refs (writing 5) sets
// VmHWM back to the present VmRSS just before each timed call, and VmHWM less that VmRSS after it
// is the memory the call added at its peak, counted in the pages it touched. Divided by the bytes
// written it gives bytes of memory per byte of text. The highlighter waits for the baton while the
// main thread saves, so nothing else runs in between. Asserts nothing.
//
// Usage: bench_docsave [lines] [rounds]   (defaults 2400000, 7)
#include "bench/Figures.h"
#include "bench/HeadlessProgram.h"
#include "bench/RepeatedBlock.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "platform/AtomicFile.h"
#include "platform/TextConvert.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Typed at the start before each save, so that each save writes a changed document.
const std::u32string typedLine = U"' a line typed before the save\n";

// Numbered subs whose comments hold letters that are no ASCII (Latin-1 in the patterns, two bytes
// each in UTF-8), about 22 bytes a line, each line ended by an LF.
QByteArray generateProgram(int lines)
{
    const auto block = {
        "' Schritt %d: gr\xF6\xDF" "er als n\xF6tig",
        "Sub Step%d(x As Integer, y As Integer)",
        "\tDim r As Integer = x * %d",
        "\tIf r > y Then",
        "\t\tr = r - (y + %d) / 2",
        "\t\tPrint \"step\"; r; \" of\"; y",
        "\tEnd If",
        "End Sub",
        "",
    };
    const std::string utf8 = TextConvert::toUtf8(repeatedBlock(block, lines) + U"\n");
    return QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The memory an operation adds at its peak, in bytes (see the file's comment).
class PeakMemory {
public:
    PeakMemory()
    {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        mReset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
        mBefore = statusMiB("VmRSS:");
    }
    bool reset() const { return mReset; }
    double added() const { return (statusMiB("VmHWM:") - mBefore) * 1024 * 1024; }

private:
    bool mReset = false;
    double mBefore = 0;
};

struct Round {
    double saveMs = 0;
    double writeMs = 0;
    // Peak memory added, in bytes per byte of text.
    double savePeak = 0;
    double writePeak = 0;
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    HeadlessProgram program(argc, argv);
    if (!program.open())
        return EXIT_FAILURE;
    const QStringList arguments = QCoreApplication::arguments();
    const int lines = arguments.size() > 1 ? arguments[1].toInt() : 2400000;
    const int rounds = arguments.size() > 2 ? arguments[2].toInt() : 7;

    QByteArray expected = generateProgram(lines);
    const QString documentPath = program.home().filePath(QStringLiteral("document.bas"));
    QFile document(documentPath);
    if (!document.open(QIODevice::WriteOnly) || document.write(expected) != expected.size()) {
        std::fprintf(stderr, "the document could not be written\n");
        return EXIT_FAILURE;
    }
    document.close();
    const Clock::time_point opening = Clock::now();
    program.app().DoFileOpen(nullptr, documentPath);
    figure("App::DoFileOpen", millisecondsSince(opening), "ms");
    figure("peak memory after the open", peakResidentMiB(), "MiB");
    EditorWin* const window = program.app().FrontmostEditorWin();
    if (!window) {
        std::fprintf(stderr, "no window was opened\n");
        return EXIT_FAILURE;
    }
    CodeEditor* const control = window->TestField();
    figure("lines", control->LineCount(), "");
    figure("characters", control->TextLength(), "");

    const QString savedPath = program.home().filePath(QStringLiteral("saved.bas"));
    const QString writtenPath = program.home().filePath(QStringLiteral("written.bas"));
    // Types at the start, then saves and writes alone, each of them first in every other round: the
    // one that goes second writes into the file cache that the other's replaced file has just given
    // back, which is quicker to have.
    const auto runRound = [&](const std::string& label, const std::u32string& typed, bool saveFirst) {
        control->setSelStart(0);
        control->setSelText(typed);
        expected.prepend(QString::fromUcs4(typed.data(), qsizetype(typed.size())).toUtf8());
        Round r;
        const auto save = [&] {
            const PeakMemory peak;
            if (!peak.reset())
                std::printf("note: the peak could not be reset; the peak figures are the run's\n");
            const Clock::time_point start = Clock::now();
            const bool saved = window->DoFileSave(savedPath);
            r.saveMs = millisecondsSince(start);
            r.savePeak = peak.added() / double(expected.size());
            if (!saved || window->TextDiffersFromSaved() || window->isWindowModified())
                std::printf("note: the save failed\n");
        };
        const auto writeAlone = [&] {
            const PeakMemory peak;
            const Clock::time_point start = Clock::now();
            QString error;
            if (!AtomicFile::write(writtenPath, expected, &error))
                std::printf("note: the write alone failed: %s\n", qPrintable(error));
            r.writeMs = millisecondsSince(start);
            r.writePeak = peak.added() / double(expected.size());
        };
        if (saveFirst) {
            save();
            writeAlone();
        } else {
            writeAlone();
            save();
        }
        const std::string prefix = label + ": ";
        figure((prefix + "EditorWin::DoFileSave").c_str(), r.saveMs, "ms");
        figure((prefix + "AtomicFile::write alone").c_str(), r.writeMs, "ms");
        figure((prefix + "save / write alone").c_str(), r.saveMs / r.writeMs, "");
        figure((prefix + "save's peak memory added per byte of text").c_str(), r.savePeak, "bytes");
        figure((prefix + "write's peak memory added per byte of text").c_str(), r.writePeak, "bytes");
        const bool sameBytes = fileBytes(savedPath) == expected && fileBytes(writtenPath) == expected;
        std::printf("%sthe files hold the expected bytes: %s\n", prefix.c_str(), sameBytes ? "yes" : "NO");
        return r;
    };

    std::vector<Round> done;
    for (int round = 1; round <= rounds; ++round)
        done.push_back(runRound("round " + std::to_string(round), typedLine, round % 2 == 1));
    // A line longer than the room the saved text has for changes: the save copies it anew.
    const std::u32string longLine = std::u32string(std::size_t(control->TextLength()) / 64 + 1000, U'x') + U"\n";
    const Round outgrown = runRound("a save after a line that outgrows the saved text's room", longLine, true);

    std::vector<double> laterSaves, writes, peaks;
    for (std::size_t i = 0; i < done.size(); ++i) {
        if (i > 0)
            laterSaves.push_back(done[i].saveMs);
        writes.push_back(done[i].writeMs);
        peaks.push_back(done[i].savePeak);
    }
    const double write = percentile(writes, 0.5);
    figure("bytes saved", double(expected.size()), "");
    figure("AtomicFile::write alone, median", write, "ms");
    figure("first save after the open / write alone's median", done.front().saveMs / write, "");
    if (!laterSaves.empty())
        figure("later saves' median / write alone's median", percentile(laterSaves, 0.5) / write, "");
    figure("save's peak memory added per byte of text, largest", percentile(peaks, 1), "bytes");
    figure("the save after the outgrowing line / write alone's median", outgrown.saveMs / write, "");
    figure("its peak memory added per byte of text", outgrown.savePeak, "bytes");
    return EXIT_SUCCESS;
}
