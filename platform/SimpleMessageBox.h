#pragma once

#include <QString>
#include <functional>

// The simple message box: one text and an OK button, shown modally; returns once it is dismissed.
class SimpleMessageBox {
public:
    static void show(const QString& text);
    // Tests see the text instead of a dialog that would wait for a click; an empty function
    // restores the real box.
    static void setHandler(std::function<void(const QString& text)> handler);
};
