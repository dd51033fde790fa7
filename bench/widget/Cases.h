#pragma once

#include <QByteArray>

#include <memory>

class HighlightDefinition;
class DocumentControl;

namespace widgetbench {

class MeasuredApp;

// The limits of the waits in the event loop, in milliseconds.
constexpr int topColouredLimitMs = 120 * 1000;
constexpr int wholeTextLimitMs = 600 * 1000;
constexpr int noiseRunLimitMs = 300 * 1000;
constexpr int keyColouredLimitMs = 10 * 1000;
constexpr int idleProbeMs = 10 * 1000;

// W1 open, and after it W4 (the jump to the end) or W5 (the rest of the text coloured).
enum class AfterOpen { nothing, jumpToEnd, colourAll };
void runOpenCase(const QByteArray& bytes, const std::shared_ptr<const HighlightDefinition>& definition,
                 AfterOpen after);

// W2 (waitForColours false) and W2c: typing in the middle of a coloured document.
void runTypingCase(const QByteArray& bytes, const std::shared_ptr<const HighlightDefinition>& definition,
                   bool waitForColours);
// W3: paging down from the top of a coloured document.
void runPagingCase(const QByteArray& bytes, const std::shared_ptr<const HighlightDefinition>& definition);

// idle: the event loop probe with nothing else to do.
void runIdleCase(MeasuredApp& app);
// hlnoise: the event loop probe while the highlighter colours a document just opened.
void runHighlightNoiseCase(MeasuredApp& app, const QByteArray& bytes,
                           const std::shared_ptr<const HighlightDefinition>& definition);

// pass: the colouring pass's cases, each run several times in this process (PassCases.cpp).
void runColouringPassCases();

// The untimed start of the cases that measure a document at rest: opened, painted, and coloured
// to the end. False when the highlighter did not finish within the limit.
bool openAndColourAll(DocumentControl& document, const QByteArray& bytes);

} // namespace widgetbench
