#pragma once

#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "highlight/HighlighterOwner.h"
#include "highlight/LineHighlighter.h"
#include "highlight/LinesLock.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "platform/MainThread.h"
#include "textmodel/DataRange.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Stands in for the editor control: the members the highlighter uses, the highlighter's
// lifecycle as the editor runs it (create on demand, Highlight, StopHighlighter, setting the
// text) and a record of everything the highlighter and the line table tell it.
class TestEditor : public HighlighterOwner {
public:
    // Entries of `trace` besides line indexes (kind 1).
    static constexpr int kScreenDone = -2; // kind 2
    static constexpr int kDone = -1;       // kind 0

    TestEditor() = default;
    ~TestEditor() override
    {
        MessageCenter::unregisterReceiver(this);
        StopHighlighter();
    }

    // --- settings the tests choose
    bool indentVisually = false;
    bool keepEntireTextIndented = false;
    bool foldings = false;
    int maxVisibleLines = 0;
    DataRange visibleRange;
    std::shared_ptr<const HighlightDefinition> syntax;

    // --- what the editor was told
    std::vector<int> trace;                  // highlighter messages in order
    std::vector<bool> traceOnMainThread;     // per entry of trace
    std::vector<int> invalidated;            // InvalidateLine calls
    int lineCountMessages = 0;               // kind 1 of the line table
    mutable int callsWhileKilling = 0;       // any use of the editor during StopHighlighter's kill
    bool doneQueuedAfterKill = false;
    // Runs on whatever thread delivers a highlighter message, after it is recorded.
    std::function<void(int kind, int lineIndex)> onHighlighterMessage;

    // --- HighlighterOwner
    bool IndentVisually() const override { return noteUse(), indentVisually; }
    bool KeepEntireTextIndented() const override { return noteUse(), keepEntireTextIndented; }
    bool EnableLineFoldings() const override { return noteUse(), foldings; }
    int MaxVisibleLines() override { return noteUse(), maxVisibleLines; }
    DataRange& VisibleLineRange() override { return noteUse(), visibleRange; }
    void InvalidateLine(int lineIndex) override
    {
        noteUse();
        invalidated.push_back(lineIndex);
    }
    std::shared_ptr<LineManager> private_lines() override
    {
        noteUse();
        if (!mLineTable) {
            mLineTable = std::make_shared<LineManager>(*mBuffer, 4);
            MessageCenter::registerForMessage(this, Variant::reference(mLineTable.get()));
        }
        return mLineTable;
    }
    std::shared_ptr<ModifiedLineRangeManager> modifiedLines() override
    {
        noteUse();
        if (!mWorkList)
            mWorkList = std::make_shared<ModifiedLineRangeManager>();
        return mWorkList;
    }

    void receiveMessage(Message& message) override
    {
        noteUse();
        const int kind = static_cast<int>(message.Info(1).toInteger());
        if (mLineTable && message.Sender() == mLineTable.get()) {
            if (kind == 1)
                ++lineCountMessages;
            if (kind == 2 && !(loadingDocument && !syntax)) {
                const int first = static_cast<int>(message.Info(2).toInteger());
                const int count = static_cast<int>(message.Info(3).toInteger());
                if (const Variant replaced = message.Info(4); !replaced.isNil())
                    modifiedLines()->LinesReplaced(first, static_cast<int>(replaced.toInteger()), count);
                modifiedLines()->AddRange(first, count);
            }
        } else if (mHighlighter && message.Sender() == mHighlighter.get()) {
            const int line = static_cast<int>(message.Info(2).toInteger());
            trace.push_back(kind == 1 ? line : kind == 2 ? kScreenDone : kDone);
            traceOnMainThread.push_back(MainThread::isCurrent());
            if (onHighlighterMessage)
                onHighlighterMessage(kind, line);
        }
    }

    // --- the editor's highlighter lifecycle
    LineHighlighter* highLighterTask(bool create)
    {
        if (!mHighlighter && create) {
            mHighlighter = std::make_unique<LineHighlighter>(*this, syntax, modifiedLines(), mBuffer, private_lines());
            MessageCenter::registerForMessage(this, Variant::reference(mHighlighter.get()));
        }
        return mHighlighter.get();
    }

    void Highlight()
    {
        if (!mHighlighter || !mHighlighter->isRunning())
            highLighterTask(true)->start();
    }

    void StopHighlighter()
    {
        if (!mHighlighter)
            return;
        if (mHighlighter->isRunning()) {
            mKilling = true;
            mHighlighter->kill();
            mKilling = false;
            doneQueuedAfterKill = MessageCenter::isMessageInQueue(Variant::reference(mHighlighter.get()), 1, 0);
        }
        private_lines()->linesLock = nullptr;
    }

    // Replaces the whole text and asks for highlighting, as the editor's Text assignment does.
    void setText(const std::u32string& text)
    {
        StopHighlighter();
        load(text);
        Highlight();
    }

    // The text change alone, without starting the thread.
    void load(const std::u32string& text)
    {
        const LinesLock lock(*this);
        loadingDocument = true;
        modifiedLines()->Clear();
        mBuffer->setText(text);
        private_lines()->setText(static_cast<int>(text.size()));
        loadingDocument = false;
    }

    // A change of the text as the editor makes it: buffer first, then the line table.
    void edit(int offset, int removed, const std::u32string& text)
    {
        const LinesLock lock(*this);
        mBuffer->replace(offset, removed, text);
        private_lines()->replace(offset, removed, text, true);
    }

    // Appends text at the end of a line's text (before its line ending).
    void appendToLine(int lineIndex, const std::u32string& text)
    {
        const auto line = private_lines()->getLine(lineIndex);
        edit(line->Offset() + line->Length() - line->delimiterLength, 0, text);
    }

    std::u32string lineText(int lineIndex)
    {
        const auto line = private_lines()->getLine(lineIndex);
        return mBuffer->getText(line->Offset(), line->Length() - line->delimiterLength);
    }

    std::vector<int> pendingLines()
    {
        std::vector<int> result;
        for (const DataRange& range : modifiedLines()->Ranges())
            for (int i = range.Offset(); i < range.EndOffset(); ++i)
                result.push_back(i);
        return result;
    }

    void clearRecords()
    {
        trace.clear();
        traceOnMainThread.clear();
        invalidated.clear();
        lineCountMessages = 0;
    }

    const std::shared_ptr<GapBuffer>& buffer() const { return mBuffer; }

private:
    void noteUse() const
    {
        if (mKilling)
            ++callsWhileKilling;
    }

    bool loadingDocument = false;
    bool mKilling = false;
    std::shared_ptr<GapBuffer> mBuffer = std::make_shared<GapBuffer>();
    std::shared_ptr<LineManager> mLineTable;
    std::shared_ptr<ModifiedLineRangeManager> mWorkList;
    std::unique_ptr<LineHighlighter> mHighlighter;
};
