#pragma once

#include <QPointer>
#include <QString>

#include <string>

class App;
class CodeEditor;
class EditorWin;

// A document window opened from a file as the program's Open makes it, shown offscreen with the
// program's syntax definition and preferences, and driven only through what a user reaches: the
// window's menu commands, its buttons, the find and preferences windows. Deleted with the object,
// changed or not, without the close question.
class DocumentUnderTest {
public:
    // Opens the file and waits until its text is marked and coloured; valid() is false when no
    // window came or it did not settle.
    DocumentUnderTest(App& app, const QString& path);
    ~DocumentUnderTest();
    DocumentUnderTest(const DocumentUnderTest&) = delete;
    DocumentUnderTest& operator=(const DocumentUnderTest&) = delete;

    bool valid() const { return m_window && m_settled; }
    EditorWin& window() { return *m_window; }
    CodeEditor& field();

    // Waits until every line's marks and indentation are known and the colouring thread has
    // stopped, as after a while of reading; false when that did not come within minutes.
    bool settle();
    // Clicks into the text: the control is the one the find window's operations act on.
    bool focus();
    // Runs the window's menu command of that item name, as the menu bar does, and settles.
    bool menu(const char* itemName);
    // Lines a fold hides.
    int hiddenLines();
    std::u32string text();

private:
    QPointer<EditorWin> m_window;
    bool m_settled = false;
};
