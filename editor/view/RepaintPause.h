#pragma once

#include <QPointer>

class CodeEditor;

// Keeps a control from asking for paints while a run of changes works through it, and asks for
// one paint of everything when the run ends, however it ends: an exception out of the run still
// leaves a control that paints, and the failure goes on to the report. Main thread only.
class RepaintPause {
public:
    explicit RepaintPause(CodeEditor& field);
    ~RepaintPause();
    RepaintPause(const RepaintPause&) = delete;
    RepaintPause& operator=(const RepaintPause&) = delete;

private:
    QPointer<CodeEditor> mField;
};
