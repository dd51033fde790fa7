#pragma once

#include "editor/view/CodeEditor.h"

#include <functional>
#include <memory>
#include <string>

class HighlightDefinition;

// The editor control as a document window shows it, alone: the settings the window gives its
// control (docwindow/EditorWinLayout.cpp, EditorWinSetup.cpp) with the default preferences, the
// program's syntax definition with folding as it allows, then what the comparison with the other
// widgets fixes (DejaVu Sans Mono 13 px for the text and the line numbers, line numbers on, tab
// width 4, auto-indent on, completion and closing brackets off), shown at 1000x800.
//
// The questions the cases ask of it read the control's own state: the lines its last paint drew
// (VisibleLineRange), each line's highlighting (TextLine::isHighlighted), the highlighter's work
// list and whether its thread runs. Main thread only.
class DocumentControl {
public:
    static constexpr int width = 1000;
    static constexpr int height = 800;

    // The definition the program ships, from the build's Resources folder; nullptr when it cannot
    // be loaded.
    static std::shared_ptr<const HighlightDefinition> shippedDefinition();

    explicit DocumentControl(std::shared_ptr<const HighlightDefinition> definition);
    DocumentControl(const DocumentControl&) = delete;
    DocumentControl& operator=(const DocumentControl&) = delete;

    CodeEditor& control() { return mControl; }
    // The program's open of a file's bytes (OpenPath.h).
    void open(QByteArrayView bytes);
    // Paints the control now, as the window system would.
    void repaint() { mControl.repaint(); }

    // --- the view, as the last paint left it
    int firstLineInView();
    // The last line shown whole.
    int lastLineInView();
    // Rows of text the view shows whole.
    int rowsPerPage();

    // --- highlighting
    // Every line in view with text has been through the highlighter.
    bool viewHighlighted();
    // Every line in view with text has the colours it keeps once the whole text is highlighted:
    // highlighted, not waiting in the work list, and no line above it waiting that could carry a
    // context into it.
    bool viewInFinalColours();
    // The highlighter's thread runs or has lines waiting.
    bool highlighterAtWork();
    // The lines waiting in the highlighter's work list.
    long long linesWaiting();
    // The highlighter has reported the end of a run since the last open, and has nothing left.
    bool highlightingComplete();
    // HighlightingComplete events since the control was made.
    int completeReports() const { return mCompleteReports; }
    // Called after each HighlightingComplete event, when set.
    std::function<void()> onHighlightingComplete;

    // --- text
    // A line without its line ending.
    std::u32string lineText(int lineIndex);

private:
    // A line drawn by the last paint that is hidden, holds no text or has been highlighted.
    bool lineHighlighted(int lineIndex);

    CodeEditor mControl;
    // Whether a context of the definition may stay open at a line's end and colour the lines below.
    bool mContextsSpanLines = false;
    int mCompleteReports = 0;
    int mReportsAtOpen = 0;
};
