/*
 * Times four editor operations: finding every match of a word, saving the document, listing
 * completion words by prefix and opening the suggestion window. The first two run on one editor
 * filled with the caller's program. The last two share a generated word tree: its listing for one
 * prefix becomes the options that Opener hands to each window through MessageCenter.
 */
#include "CompanionsCase.h"
#include "bench/Figures.h"

#include "editor/input/AutocompleteOptions.h"
#include "editor/input/PaTrie.h"
#include "editor/input/SuggestionWindow.h"
#include "editor/view/CodeEditor.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/MessageReceiver.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The figure labels spell this count out as 2,000, so they must change with it.
constexpr int TreeWords = 2000;
constexpr int PopUpsOpened = 200;

// Answers the pop-up's options request from one record, as the control does.
class Opener : public MessageReceiver {
public:
    void receiveMessage(Message& message) override
    {
        // Only a message whose info 1 is 2 gets an answer, placed in slot 3; others pass
        // untouched.
        if (message.Info(1).toInteger() == 2)
            message.AddInfo(3, Variant::keep(options));
    }
    std::shared_ptr<AutocompleteOptions> options = std::make_shared<AutocompleteOptions>();
};

} // namespace

void benchmarkFindAndSave(const std::u32string& program)
{
    CodeEditor editor;
    editor.setText(program);
    // "radius" stands in every block of the generated program.
    std::vector<double> calls;
    auto start = Clock::now();
    editor.setSelStart(0);
    // The arguments never change, so the search position lives in the editor. The walk ends when
    // nothing is found or when a match does not lie past the previous one, as after a wrap to the
    // top. Starting from -1 lets a match at position 0 count.
    for (int previous = -1;;) {
        const auto call = Clock::now();
        const int found = editor.Find(U"radius", true, false, false, -1);
        calls.push_back(millisecondsSince(call));
        if (found < 0 || found <= previous)
            break;
        previous = found;
    }
    figure("Find every \"radius\" total", millisecondsSince(start), "ms");
    // The call that ended the loop is timed too but found no new match, hence one less. It also
    // means calls is never empty, which max_element below relies on.
    std::printf("Find matches: %zu\n", calls.size() - 1);
    figure("Find per call p50", percentile(calls, 0.50), "ms");
    figure("Find per call max", *std::max_element(calls.begin(), calls.end()), "ms");

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("program.bas"));
    start = Clock::now();
    const bool saved = editor.Save(path, QStringConverter::Utf8);
    figure("Save", millisecondsSince(start), "ms");
    std::printf("Save wrote: %s, %lld bytes\n", saved ? "yes" : "NO", static_cast<long long>(QFileInfo(path).size()));
}

void benchmarkCompletion()
{
    PaTrie tree;
    static const char* const heads[] = {"Draw", "Print", "Graphics", "Sensor", "Serial", "Timer", "Button", "Label"};
    for (int i = 0; i < TreeWords; ++i) {
        // The running number makes each word unique: DrawItem0, PrintItem1, up to LabelItem1999,
        // with 250 words per head.
        const std::string word = std::string(heads[i % 8]) + "Item" + std::to_string(i);
        tree.addKey(std::u32string(word.begin(), word.end()), Variant());
    }
    std::vector<double> listings;
    std::size_t listed = 0;
    // The prefixes run from one letter to nearly a whole word; no word starts with "x", so the
    // last one covers a miss.
    for (const std::u32string prefix : {U"d", U"Dr", U"DrawItem", U"DrawItem1", U"p", U"SerialItem19", U"x"}) {
        std::u32string common;
        const auto start = Clock::now();
        listed += tree.wordsForPrefix(prefix, common).size();
        listings.push_back(millisecondsSince(start));
    }
    figure("wordsForPrefix over 2,000 words p50", percentile(listings, 0.50), "ms");
    figure("wordsForPrefix over 2,000 words max", *std::max_element(listings.begin(), listings.end()), "ms");
    std::printf("words listed: %zu\n", listed);

    Opener opener;
    std::u32string common;
    // Filled once before the loop, so the openings do not include the cost of the listing.
    opener.options->Options = tree.wordsForPrefix(U"d", common);
    std::vector<double> openings;
    for (int i = 0; i < PopUpsOpened; ++i) {
        auto window = std::make_unique<SuggestionWindow>();
        // Registered under this window's own message type, before show, so that the opener can
        // answer while the window opens. It is unregistered while the window still exists, and
        // both steps stay outside the timing.
        MessageCenter::registerForMessage(&opener, window->messageType());
        const auto start = Clock::now();
        window->show(100, 100);
        openings.push_back(millisecondsSince(start));
        MessageCenter::unregisterForMessage(&opener, window->messageType());
    }
    std::printf("pop-up rows: %zu\n", opener.options->Options.size());
    figure("open the pop-up p50", percentile(openings, 0.50), "ms");
    figure("open the pop-up max", *std::max_element(openings.begin(), openings.end()), "ms");
}
