/*
 * Gives editor tests a control with its protected members reachable, a log that turns events into
 * comparable text, and a fixture that clears shared state around each test. The fixture does not
 * connect the log: a test calls log.bindTo(*editor) itself, then loads a text, acts, and compares
 * log.entries with the lines it expects. The order of entries is the order in which the control
 * raised the events.
 */
#pragma once

#include "editor/input/UndoManager.h"
#include "editor/view/CodeEditor.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The control with its protected members open to the tests.
class TestCodeEditor : public CodeEditor {
public:
    using CodeEditor::changeSelection;
    using CodeEditor::CurrentEventID;
    using CodeEditor::Event_GotFocus;
    using CodeEditor::Event_LostFocus;
    using CodeEditor::fullRefresh;
    using CodeEditor::hasFocus;
    using CodeEditor::HighlightedRanges;
    using CodeEditor::internalReplace;
    using CodeEditor::invalidLines;
    using CodeEditor::lines;
    using CodeEditor::modifiedLines;
    using CodeEditor::updateDesiredColumn;
    using CodeEditor::TextStorage;
    using CodeEditor::desiredColumnCharPos;
    using CodeEditor::LineNumOffset;
};

// Every event the control raised, as one line of text each, in order.
class EventLog {
public:
    // Each assignment replaces the handler that was in that place, so a test that wants its own
    // handler for one of these events sets it after this call. The handlers hold a pointer to this
    // log, which must stay alive and in place for as long as the control can raise events.
    // Inserting "a" and a line feed at offset 3 is logged as TextInserted 3 "a\n".
    void bindTo(CodeEditor& editor)
    {
        auto& e = editor.events;
        e.Open = [this](CodeEditor&) { add("Open"); };
        e.Close = [this](CodeEditor&) { add("Close"); };
        e.GotFocus = [this](CodeEditor&) { add("GotFocus"); };
        e.LostFocus = [this](CodeEditor&) { add("LostFocus"); };
        e.TextChanged = [this](CodeEditor&) { add("TextChanged"); };
        e.LineCountChanged = [this](CodeEditor&, int count) { add("LineCountChanged " + std::to_string(count)); };
        e.SelChanged = [this](CodeEditor&, int line, int column, int length) {
            add("SelChanged " + std::to_string(line) + " " + std::to_string(column) + " " + std::to_string(length));
        };
        e.TextInserted = [this](CodeEditor&, int offset, const std::u32string& text) {
            add("TextInserted " + std::to_string(offset) + " " + show(text));
        };
        e.TextRemoved = [this](CodeEditor&, int offset, const std::u32string& text) {
            add("TextRemoved " + std::to_string(offset) + " " + show(text));
        };
        e.PlaceholderSelected = [this](CodeEditor&, const std::u32string& label, int lineIndex,
                                       const std::shared_ptr<TextLine>&, const std::shared_ptr<TextPlaceholder>&,
                                       bool doubleClick) {
            add("PlaceholderSelected " + show(label) + " " + std::to_string(lineIndex) + (doubleClick ? " double" : ""));
        };
    }

    void add(const std::string& entry) { entries.push_back(entry); }
    void clear() { entries.clear(); }

    // Line ends shown as \r and \n, so that a failure reads well.
    static std::string show(const std::u32string& text)
    {
        // The quotes make an empty text visible. Characters from 128 up all become a question
        // mark, so the log cannot tell two of them apart.
        std::string out = "\"";
        for (const char32_t c : text) {
            if (c == U'\r')
                out += "\\r";
            else if (c == U'\n')
                out += "\\n";
            else
                out += static_cast<char>(c < 128 ? c : '?');
        }
        return out + "\"";
    }

    std::vector<std::string> entries;
};

// A control never shown, its registry and menu hook fresh for every test.
class EditorFixture : public ::testing::Test {
protected:
    // The control is created together with the fixture object, so it already exists when this
    // reset runs.
    void SetUp() override { MessageCenter::resetForTests(); }
    void TearDown() override
    {
        // The control goes first, while the log its handlers point to still stands. Left to the
        // destructor, log would be destroyed before editor, being declared after it.
        editor.reset();
        // The hook is set on the class and not on one control, so it would otherwise stay in place
        // for the next test.
        UndoManager::setMenuRefresh(nullptr);
        MessageCenter::resetForTests();
    }

    // Assigns the text and forgets what that told the log.
    void load(const std::u32string& text)
    {
        editor->setText(text);
        log.clear();
    }

    std::unique_ptr<TestCodeEditor> editor = std::make_unique<TestCodeEditor>();
    EventLog log;
};
