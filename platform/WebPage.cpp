/*
 * Passes an address to the installed handler if there is one, otherwise to the desktop's URL
 * opener.
 */
#include "platform/WebPage.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<void(const QString&)>& handler()
{
    // Built on first use, so it is ready whenever setHandler() or show() is first called.
    static std::function<void(const QString&)> current;
    return current;
}
} // namespace

void WebPage::show(const QString& address)
{
    if (handler()) {
        handler()(address);
        return;
    }
    QDesktopServices::openUrl(QUrl(address));
}

void WebPage::setHandler(std::function<void(const QString&)> newHandler)
{
    handler() = std::move(newHandler);
}
