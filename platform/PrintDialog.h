#pragma once

#include <QPageLayout>
#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QPrintDialog;
class QPrinter;

// The print dialog, modal and without a parent window: offers a printer set up with the page
// layout and the document's name and answers it, as the user left it, to paint the pages on;
// nothing when the user cancels. Tests answer in place of the dialog through setHandler (a PDF
// printer, say).
class PrintDialog {
public:
    using Handler = std::function<std::unique_ptr<QPrinter>(const QPageLayout& layout)>;

    struct Choice {
        std::unique_ptr<QPrinter> printer;
        // The layout to print on: the one offered, unless the user picked another paper or
        // orientation in the dialog. A printer may not hold it itself, as one whose margins are
        // wider than the layout's.
        QPageLayout layout;
    };

    // The highest page the dialog's page boxes take. Counting a document's pages takes a layout of
    // the whole document, so the boxes take any page a document may have; Qt's dialog shows 9,999
    // for INT_MAX, its mark for no limit.
    static constexpr int highestPage = std::numeric_limits<int>::max() - 1;

    static std::optional<Choice> choose(const QPageLayout& layout, const QString& documentName);
    // The dialog choose shows for the printer, before it is shown.
    static std::unique_ptr<QPrintDialog> dialogFor(QPrinter& printer);
    // An empty function restores the real dialog.
    static void setHandler(Handler handler);
};
