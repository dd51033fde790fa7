#pragma once

#include <memory>
#include <string>

class CodeEditor;
class HighlightDefinition;

// Shows the control at a usual size in a fixed pixel font, with line numbers, as the cases paint it.
void showAsUsual(CodeEditor& editor);

// The control highlighting a whole document on its thread while the main thread paints, types
// and runs a 1 ms probe, with IndentVisually off and on: prints the time from setText to
// HighlightingComplete, to the first paint, the keystroke latencies during the run and the
// longest stall of the main event loop.
void benchmarkHighlighting(const std::u32string& program, const std::shared_ptr<const HighlightDefinition>& definition);

// FoldAllLines and UnfoldAllLines on a document with its block marks set, folding on.
void benchmarkFolding(const std::u32string& program, const std::shared_ptr<const HighlightDefinition>& definition);
