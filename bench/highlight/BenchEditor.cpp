/*
 * Gives the background highlighter an owner to work for and records its progress. Loading fills
 * the buffer and then the line table, whose change messages add ranges to the work list shared
 * with the highlighter. The highlighter's own messages arrive at the same receiver, which tells
 * the two senders apart and turns the latter's into a line count and time stamps.
 */
#include "BenchEditor.h"

#include "highlight/HighlightDefinition.h"
#include "highlight/LinesLock.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"

BenchEditor::BenchEditor(std::shared_ptr<const HighlightDefinition> definition, bool indentVisually)
    : mDefinition(std::move(definition))
    , mIndentVisually(indentVisually)
    , mBuffer(std::make_shared<GapBuffer>())
    , mLines(std::make_shared<LineManager>(*mBuffer, 4))
    , mWorkList(std::make_shared<ModifiedLineRangeManager>())
{
    MessageCenter::registerForMessage(this, Variant::reference(mLines.get()));
}

BenchEditor::~BenchEditor()
{
    MessageCenter::unregisterReceiver(this);
    // Ended here, while the members and overrides the highlighter reaches through its owner still
    // exist.
    mHighlighter.reset();
}

void BenchEditor::load(const std::u32string& text)
{
    const LinesLock lock(*this);
    // Cleared before the new text goes in: clearing later would drop the ranges the line table
    // reports for it.
    mWorkList->Clear();
    mBuffer->setText(text);
    mLines->setText(static_cast<int>(text.size()));
}

void BenchEditor::startHighlighting()
{
    if (!mHighlighter) {
        mHighlighter = std::make_unique<LineHighlighter>(*this, mDefinition, mWorkList, mBuffer, mLines);
        MessageCenter::registerForMessage(this, Variant::reference(mHighlighter.get()));
    }
    mHighlighter->start();
}

void BenchEditor::receiveMessage(Message& message)
{
    const auto kind = message.Info(1).toInteger();
    if (message.Sender() == mLines.get()) {
        if (kind == 2)
            mWorkList->AddRange(static_cast<int>(message.Info(2).toInteger()),
                                static_cast<int>(message.Info(3).toInteger()));
    } else if (mHighlighter && message.Sender() == mHighlighter.get()) {
        // Each report that finds the work list empty overwrites the time stamp, so the last one
        // stands.
        if (kind == 1) {
            ++mLinesHighlighted;
            if (mWorkList->RangeCount() == 0)
                mWorkListEmptied = Clock::now();
        } else if (kind == 0) {
            mDone = true;
            mDoneDelivered = Clock::now();
        }
    }
}
