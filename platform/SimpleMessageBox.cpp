/*
 * Shows a text through the handler when one is set, otherwise in a modal box that blocks until
 * dismissed.
 */
#include "platform/SimpleMessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
std::function<void(const QString&)>& handler()
{
    static std::function<void(const QString&)> show;
    return show;
}
}

void SimpleMessageBox::show(const QString& text)
{
    if (handler()) {
        handler()(text);
        return;
    }
    // A widget needs a QApplication: without one the text is dropped silently.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    box.exec();
}

void SimpleMessageBox::setHandler(std::function<void(const QString&)> showText)
{
    handler() = std::move(showText);
}
