// Fuzz target: the background highlighter as the editor drives it, with edits between its runs.
// The input is DefinitionRecipe's lines, "--", the document, then after a line "==" one command a
// line:
//
//   e LINE COLUMN REMOVED TEXT   an edit at a place in a line (clamped to the text); TEXT may
//                                hold \n, \r, \t and \\ for those characters
//   h LINE                       the editor highlights that line at once, on the main thread
//   v FIRST COUNT                the lines in view
//   r                            a run of the highlighter until its work list is empty
//
// After the last command a run follows. Then every line must have the segments and the end
// context that highlighting the whole text from the top gives.

#include "DefinitionRecipe.h"
#include "FuzzApplication.h"
#include "FuzzCheck.h"
#include "SegmentRecord.h"
#include "platform/Baton.h"
#include "platform/CoopThread.h"
#include "tests/highlight/TestEditor.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>
#include <sstream>

namespace {

constexpr int kMaxDocumentLength = 2000;
constexpr int kMaxCommands = 64;

std::vector<std::u32string> linesOf(const std::u32string& text)
{
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(U'\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::u32string unescaped(const std::u32string& text)
{
    std::u32string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'\\' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        const char32_t c = text[++i];
        result += c == U'n' ? U'\n' : c == U'r' ? U'\r' : c == U't' ? U'\t' : c;
    }
    return result;
}

// The numbers at the start of a command's arguments; what follows them is the rest.
std::vector<int> numbersOf(const std::u32string& arguments, int count, std::u32string& rest)
{
    std::vector<int> numbers;
    std::size_t at = 0;
    for (int n = 0; n < count; ++n) {
        while (at < arguments.size() && arguments[at] == U' ')
            ++at;
        long value = 0;
        while (at < arguments.size() && arguments[at] >= U'0' && arguments[at] <= U'9' && value < 100000)
            value = value * 10 + static_cast<long>(arguments[at++] - U'0');
        numbers.push_back(static_cast<int>(value));
    }
    if (at < arguments.size() && arguments[at] == U' ')
        ++at;
    rest = arguments.substr(std::min(at, arguments.size()));
    return numbers;
}

class Session {
public:
    Session(std::shared_ptr<const HighlightDefinition> definition, const std::u32string& document)
    {
        editor.syntax = std::move(definition);
        editor.maxVisibleLines = 5;
        editor.visibleRange = DataRange(0, 5);
        editor.setText(document);
    }

    void command(const std::u32string& line)
    {
        if (line.empty())
            return;
        std::u32string rest;
        const std::u32string arguments = line.substr(1);
        LineManager& lines = *editor.private_lines();
        switch (line.front()) {
        case U'e': {
            const std::vector<int> n = numbersOf(arguments, 3, rest);
            const auto target = lines.getLine(std::min(n[0], lines.Count() - 1));
            const int offset = std::min(target->Offset() + n[1], target->EndOffset());
            const std::u32string text = unescaped(rest);
            if (editor.buffer()->Length() + static_cast<int>(text.size()) <= kMaxDocumentLength)
                editor.edit(offset, n[2], text);
            break;
        }
        case U'h':
            editor.highLighterTask(true)->HighlightLine(numbersOf(arguments, 1, rest)[0]);
            break;
        case U'v': {
            const std::vector<int> n = numbersOf(arguments, 2, rest);
            editor.visibleRange = DataRange(n[0], n[1]);
            editor.maxVisibleLines = n[1];
            break;
        }
        case U'r':
            run();
            break;
        default:
            break;
        }
    }

    void run()
    {
        editor.Highlight();
        LineHighlighter& highlighter = *editor.highLighterTask(true);
        Baton::waitUntil([&] { return !highlighter.isRunning(); });
        // A failure of the run reaches the main thread as a queued call.
        QCoreApplication::processEvents();
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
    }

    void checkAgainstAWholeHighlighting()
    {
        FUZZ_CHECK(editor.pendingLines().empty(), "lines are still waiting after a run");
        const GapBuffer& buffer = *editor.buffer();
        const LineManager& lines = *editor.private_lines();
        GapBuffer copy;
        copy.setText(buffer.getText(0, buffer.Length()));
        LineManager fresh(copy, 4);
        fresh.setText(copy.Length());
        FUZZ_CHECK(fresh.Count() == lines.Count(), "the table has " << lines.Count() << " lines, the text "
                                                                    << fresh.Count());
        std::shared_ptr<HighlightContext> open;
        for (int i = 0; i < fresh.Count(); ++i) {
            TextLine& expected = *fresh.getLine(i);
            const TextLine& actual = *lines.getLine(i);
            expected.Highlight(editor.syntax.get(), copy, open, 0);
            open = expected.Context;
            const auto want = SegmentRecord::of(expected.segments());
            const auto got = SegmentRecord::of(actual.segments());
            const std::u32string text = copy.getText(expected.Offset(), expected.Length());
            FUZZ_CHECK(got == want, "line " << i << " " << shown(text) << " of " << shown(copy.getText(0, copy.Length()))
                                            << "\nafter the runs:\n" << SegmentRecord::describe(got)
                                            << "highlighted from the top:\n" << SegmentRecord::describe(want));
            // An empty last line keeps whatever context it had: nothing below reads it.
            if (expected.Length() > 0)
                FUZZ_CHECK(actual.Context == expected.Context,
                           "line " << i << " " << shown(text) << " ends in " << contextName(actual.Context)
                                   << " after the runs, in " << contextName(expected.Context) << " from the top");
        }
    }

    static inline std::exception_ptr failure;

private:
    TestEditor editor;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    Baton::install();
    CoopThread::setUnhandledExceptionHandler([](std::exception_ptr e) { Session::failure = e; });
    MessageCenter::resetForTests();

    std::u32string recipe;
    std::u32string rest;
    DefinitionRecipe::split(decodeInput(data, size), recipe, rest);
    const std::u32string separator = U"\n==\n";
    const std::size_t at = rest.find(separator);
    std::u32string document = rest.substr(0, at);
    const std::u32string commands = at == std::u32string::npos ? std::u32string() : rest.substr(at + separator.size());
    document.resize(std::min<std::size_t>(document.size(), kMaxDocumentLength));

    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(DefinitionRecipe(recipe).toXml()))
        return 0;
    {
        Session session(definition, document);
        int count = 0;
        for (const std::u32string& line : linesOf(commands)) {
            if (++count > kMaxCommands)
                break;
            session.command(line);
        }
        session.run();
        session.checkAgainstAWholeHighlighting();
    }
    QCoreApplication::processEvents();
    MessageCenter::resetForTests();
    return 0;
}
