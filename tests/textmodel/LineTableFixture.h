/*
 * Test support for the line table: it drives a text buffer and its table through loads and edits,
 * then turns the outcome into plain values that tests can compare. A test calls load first, which
 * empties the recorder, and then edit, so the recorded entries stem from the steps after loading.
 * The table's messages reach the recorder through MessageCenter, whose state is shared by the
 * whole process and is therefore reset around each test. Expected entries come from the small
 * builder functions and are matched against the recorded ones by value.
 */
#pragma once

#include "highlight/HighlightDefinition.h"
#include "highlight/SymbolTable.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/MessageQueue.h"
#include "textmodel/MessageReceiver.h"
#include "platform/VariantDictionary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

// Opens the table's protected operations to the tests.
class LineManagerProbe : public LineManager {
public:
    using LineManager::LineManager;
    using LineManager::findLineNumberForOffset;
    using LineManager::getNumberOfAffectedLines;
    using LineManager::lines;
    using LineManager::RemoveLineSlice;
    using LineManager::RemoveLineSymbols;
};

inline void giveSymbols(TextLine& line)
{
    line.LineSymbols = std::make_shared<SymbolTable>();
    line.LineSymbols->set(U"main", std::make_shared<DocumentSymbol>(U"main", 0, U"function"));
}

// Records what the line table announces: kinds 1 to 3 with their numbers, kind 4 with its lines.
class LineMessageRecorder : public MessageReceiver {
public:
    // Lines compare by address and in order, so an expected entry must name the very TextLine
    // objects the table announced.
    struct Entry {
        int kind = 0;
        int a = 0;
        int b = 0;
        std::vector<const TextLine*> lines; // kind 4
        bool operator==(const Entry& other) const
        {
            return kind == other.kind && a == other.a && b == other.b && lines == other.lines;
        }
    };

    // The first value picks how the rest is read: kind 4 carries a dictionary whose keys are the
    // lines, while other kinds carry two integers. Only raw pointers are kept, so an entry does
    // not keep its lines alive.
    void receiveMessage(Message& message) override
    {
        Entry entry;
        entry.kind = static_cast<int>(message.Info(1).toInteger());
        if (entry.kind == 4) {
            const auto* dictionary = message.Info(2).as<VariantDictionary>();
            for (const Variant& key : dictionary->keys())
                entry.lines.push_back(key.as<TextLine>());
        } else {
            entry.a = static_cast<int>(message.Info(2).toInteger());
            entry.b = static_cast<int>(message.Info(3).toInteger());
        }
        received.push_back(entry);
    }

    std::vector<Entry> received;
};

inline LineMessageRecorder::Entry kind(int k, int a = 0, int b = 0)
{
    return {k, a, b, {}};
}

inline LineMessageRecorder::Entry symbolsOf(std::vector<const TextLine*> lines)
{
    return {4, 0, 0, std::move(lines)};
}

// GoogleTest finds this by argument lookup when an assertion fails. Only the number of lines is
// printed, so two kind 4 entries with different lines can look alike.
inline void PrintTo(const LineMessageRecorder::Entry& e, std::ostream* os)
{
    *os << "kind " << e.kind << " (" << e.a << ", " << e.b << ") lines " << e.lines.size();
}

// A buffer and its line table, with a recorder registered for the table's messages. Edits go to
// the buffer first and then to the table, as the editor does.
class LineTableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageCenter::resetForTests();
        table = std::make_unique<LineManagerProbe>(buffer, 4);
        // The table has to exist by now, because the registration is tied to a reference to it.
        MessageCenter::registerForMessage(&recorder, Variant::reference(table.get()));
    }

    void TearDown() override
    {
        // Done while recorder and table still exist, since the members are destroyed only after
        // TearDown.
        MessageCenter::unregisterReceiver(&recorder);
        MessageCenter::resetForTests();
    }

    void load(const std::u32string& text)
    {
        buffer.setText(text);
        table->setText(static_cast<int>(text.size()));
        recorder.received.clear();
    }

    void edit(int offset, int removed, const std::u32string& text, bool mark = true)
    {
        buffer.replace(offset, removed, text);
        table->replace(offset, removed, text, mark);
    }

    // (offset, length, delimiterLength) of every line.
    std::vector<std::tuple<int, int, int>> layout() const
    {
        // Lengths include the line ending: "ab\n" followed by "cd" gives (0, 3, 1) and (3, 2, 0).
        std::vector<std::tuple<int, int, int>> result;
        for (int i = 0; i < table->Count(); ++i) {
            const auto line = table->getLine(i);
            result.emplace_back(line->Offset(), line->Length(), line->delimiterLength);
        }
        return result;
    }

    // Block marks as the re-indentation pass leaves them: "{" opens a block, "}" closes one, so
    // "}{" is a turning line.
    void markBlocks()
    {
        // The definitions outlast a call, so they are filled once and later calls only mark the
        // lines again.
        if (blocks.blockStartDef().count() == 0) {
            BlockMarker start;
            start.pattern.setPattern(U"\\{");
            start.indent = 1;
            blocks.blockStartDef().set(U"", {start});
            BlockMarker end;
            end.pattern.setPattern(U"\\}");
            blocks.blockEndDef().set(U"", {end});
        }
        for (int i = 0; i < table->Count(); ++i) {
            TextLine& line = *table->getLine(i);
            // The ending is cut off before matching: "}{\n" has length 3 and delimiter length 1,
            // which leaves "}{".
            const std::u32string text = buffer.getText(line.Offset(), line.Length() - line.delimiterLength);
            line.UpdateIndentationState(blocks, U"", text);
        }
    }

    std::vector<bool> visibility() const
    {
        std::vector<bool> result;
        for (int i = 0; i < table->Count(); ++i)
            result.push_back(table->getLine(i)->visible());
        return result;
    }

    // Without a queue the count is 0.
    int queuedMessages() const { return MessageCenter::queue() ? MessageCenter::queue()->count() : 0; }

    // Declared before the table built on it, and so destroyed after it.
    GapBuffer buffer;
    HighlightDefinition blocks;
    std::unique_ptr<LineManagerProbe> table;
    LineMessageRecorder recorder;
};
