/*
 * Asks for a path to save to, through the handler when one is set and through Qt's dialog
 * otherwise.
 */
#include "platform/SaveFileDialog.h"

#include <QFileDialog>

namespace {
std::function<QString(const QString&)>& handler()
{
    static std::function<QString(const QString&)> current;
    return current;
}
} // namespace

QString SaveFileDialog::choose(QWidget* parent, const QString& proposed, const QString& nameFilter)
{
    // The handler sees neither the parent nor the name filter.
    if (handler())
        return handler()(proposed);
    return QFileDialog::getSaveFileName(parent, QString(), proposed, nameFilter);
}

void SaveFileDialog::setHandler(std::function<QString(const QString&)> newHandler)
{
    handler() = std::move(newHandler);
}
