#pragma once

#include <QPageLayout>
#include <functional>
#include <optional>

// The page-setup dialog, modal and without a parent window: shows a page layout for the user to
// change and answers the confirmed one, nothing when the user cancels. It offers the standard papers
// and any margins, whatever printer is the default one. Tests answer in place of the dialog through
// setHandler.
class PageSetupDialog {
public:
    using Handler = std::function<std::optional<QPageLayout>(const QPageLayout& layout)>;

    static std::optional<QPageLayout> choose(const QPageLayout& layout);
    // An empty function restores the real dialog.
    static void setHandler(Handler handler);
};
