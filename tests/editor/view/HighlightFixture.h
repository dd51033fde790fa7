#pragma once

#include "ViewFixture.h"

#include "highlight/BlockMarker.h"
#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "highlight/LineHighlighter.h"
#include "highlight/SymbolsDefinition.h"
#include "platform/MainThread.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/MessageReceiver.h"
#include "tests/platform/WaitInEventLoop.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A small syntax definition: blocks "{" ... "}" that nest, symbols of two kinds ("sub NAME" and
// "dim NAME") and a comment "<< ... >>" that may run over several lines.
inline std::shared_ptr<HighlightDefinition> nestedBlocksDefinition()
{
    auto definition = std::make_shared<HighlightDefinition>();
    definition->setDefaultColor(0x111111);
    auto comment = std::make_shared<HighlightContext>(false, true);
    comment->setName(U"comment");
    comment->setHighlightColor(0x00AA00);
    comment->setStartRegEx(U"<<");
    comment->setEndRegEx(U">>");
    definition->addContext(comment);
    for (const auto& [type, pattern] : {std::pair{U"method", U"(?<=\\bsub )\\w+"}, {U"variable", U"(?<=\\bdim )\\w+"}}) {
        auto kind = std::make_shared<SymbolsDefinition>();
        kind->setType(type);
        kind->setEntryRegex(pattern);
        definition->addSymbol(kind);
    }
    BlockMarker start;
    start.pattern.setPattern(U"\\{");
    start.indent = 1;
    definition->blockStartDef().set(U"", {start});
    BlockMarker end;
    end.pattern.setPattern(U"\\}");
    definition->blockEndDef().set(U"", {end});
    return definition;
}

// Listens to the control's highlighter beside the control: every message in order, with the
// thread it arrived on. Kind 1 is recorded as its line index, kinds 2 and 0 as below.
class HighlighterSpy : public MessageReceiver {
public:
    static constexpr int ScreenDone = -2;
    static constexpr int Done = -1;

    explicit HighlighterSpy(ViewEditor& editor) : mType(Variant::reference(editor.highLighterTask(true)))
    {
        MessageCenter::registerForMessage(this, mType);
    }
    ~HighlighterSpy() override { MessageCenter::unregisterReceiver(this); }

    void receiveMessage(Message& message) override
    {
        const int kind = static_cast<int>(message.Info(1).toInteger());
        trace.push_back(kind == 1 ? static_cast<int>(message.Info(2).toInteger()) : kind == 2 ? ScreenDone : Done);
        onMainThread.push_back(MainThread::isCurrent());
        if (onMessage)
            onMessage(kind, trace.back());
    }

    std::vector<int> trace;
    std::vector<bool> onMainThread;
    // Runs on the delivering thread after the message is recorded.
    std::function<void(int kind, int entry)> onMessage;

private:
    Variant mType;
};

// A shown control with that definition; waits for its highlighter in a real event loop.
class HighlightFixture : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        editor->events.HighlightingComplete = [this](CodeEditor&) {
            ++completions;
            completionOnMainThread.push_back(MainThread::isCurrent());
        };
    }

    // Loads the text, marks its blocks as the re-indentation would and waits until it is coloured.
    void loadHighlighted(const std::u32string& text)
    {
        if (editor->SyntaxDefinition() != definition)
            editor->setSyntaxDefinition(definition);
        load(text);
        markBlocks();
        ASSERT_TRUE(waitForHighlighting());
    }

    // The block marks the re-indentation pass would give.
    void markBlocks()
    {
        const auto table = editor->private_lines();
        for (int i = 0; i < table->Count(); ++i) {
            TextLine& line = *table->getLine(i);
            line.UpdateIndentationState(*definition, U"",
                                        editor->Text(line.Offset(), line.Length() - line.delimiterLength));
        }
    }

    // Until the thread has ended and its "done" has reached the control.
    bool waitForHighlighting()
    {
        return waitInEventLoop([&] {
            const LineHighlighter* const thread = editor->highLighterTask(false);
            return !thread || (!thread->isRunning() && !MessageCenter::isMessageInQueue(Variant::reference(thread), 1, 0));
        });
    }

    // For a test whose spy holds the highlighter at a line (and so the lines lock) until the main
    // thread has acted: a paint would wait for that lock before the main thread could act.
    void withoutPaints() { editor->hide(); }

    static std::u32string lines(const std::vector<std::u32string>& text)
    {
        std::u32string joined;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i > 0)
                joined += U'\n';
            joined += text[i];
        }
        return joined;
    }

    std::shared_ptr<HighlightDefinition> definition = nestedBlocksDefinition();
    int completions = 0;
    std::vector<bool> completionOnMainThread;
};
