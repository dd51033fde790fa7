#pragma once

#include <QString>
#include <functional>

class QWidget;

// The modal message dialog with a caution icon, a message, an explanation and up to three
// buttons: the action button (the default), an alternate action and cancel (Escape). Returns
// which one closed it. Tests answer in place of the dialog through setHandler.
class MessageDialog {
public:
    enum class Button { Action, Alternate, Cancel };

    struct Texts {
        QString message;
        QString explanation;
        QString action;
        // An empty text leaves the button out.
        QString alternate;
        QString cancel;
    };

    static Button ask(QWidget* parent, const Texts& texts);
    // An empty function restores the real dialog.
    static void setHandler(std::function<Button(const Texts& texts)> handler);
};
