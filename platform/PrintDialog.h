#pragma once

#include <QPageLayout>
#include <functional>
#include <memory>

class QPrinter;

// The print dialog, modal and without a parent window: offers a printer set up with the page
// layout and answers it, as the user left it, to paint the pages on; nullptr when the user
// cancels. Tests answer in place of the dialog through setHandler (a PDF printer, say).
class PrintDialog {
public:
    using Handler = std::function<std::unique_ptr<QPrinter>(const QPageLayout& layout)>;

    static std::unique_ptr<QPrinter> choose(const QPageLayout& layout);
    // An empty function restores the real dialog.
    static void setHandler(Handler handler);
};
