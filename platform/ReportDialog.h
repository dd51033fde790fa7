#pragma once

#include <QString>
#include <functional>

// The failure report: a message, an explanation and the buttons "Quit" (the default) and
// "Continue", shown modally. While it is open, further explanations can join it. Tests answer in
// place of the dialog through setHandler, so that nothing waits for a click.
class ReportDialog {
public:
    enum class Choice { Quit, Continue };

    static Choice show(const QString& message, const QString& explanation);
    // Adds to the explanation of the report that is open (nothing when none is).
    static void append(const QString& moreExplanation);
    static bool isOpen();
    // The explanation of the open report as it now reads, joined parts included; "" when none.
    static QString openExplanation();

    // An empty function restores the real dialog.
    static void setHandler(std::function<Choice(const QString& message, const QString& explanation)> handler);
};
