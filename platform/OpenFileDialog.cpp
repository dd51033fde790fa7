/*
 * Asks for one existing file and gives its path, from the handler when one is set, else from Qt's
 * dialog.
 */
#include "platform/OpenFileDialog.h"

#include <QFileDialog>

namespace {
std::function<QString()>& handler()
{
    static std::function<QString()> current;
    return current;
}
} // namespace

QString OpenFileDialog::choose(QWidget* parent, const QStringList& nameFilters)
{
    if (handler())
        return handler()();
    // Qt separates filters by two semicolons; cancelling gives a null string.
    return QFileDialog::getOpenFileName(parent, QString(), QString(), nameFilters.join(QStringLiteral(";;")));
}

void OpenFileDialog::setHandler(std::function<QString()> newHandler)
{
    handler() = std::move(newHandler);
}
