/*
 * Asks a question in a modal box and maps the clicked button to an enum value; a handler, when
 * set, answers instead and no box is built.
 */
#include "platform/MessageDialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
std::function<MessageDialog::Button(const MessageDialog::Texts&)>& handler()
{
    static std::function<MessageDialog::Button(const MessageDialog::Texts&)> current;
    return current;
}
} // namespace

MessageDialog::Button MessageDialog::ask(QWidget* parent, const Texts& texts)
{
    if (handler())
        return handler()(texts);
    QMessageBox box(QMessageBox::Warning, QString(), texts.message, QMessageBox::NoButton, parent);
    box.setInformativeText(texts.explanation);
    QPushButton* const action = box.addButton(texts.action, QMessageBox::AcceptRole);
    QPushButton* const alternate =
        texts.alternate.isEmpty() ? nullptr : box.addButton(texts.alternate, QMessageBox::DestructiveRole);
    QPushButton* const cancel = texts.cancel.isEmpty() ? nullptr : box.addButton(texts.cancel, QMessageBox::RejectRole);
    box.setDefaultButton(action);
    // With no cancel button, what Escape does is left to Qt's own rules.
    if (cancel)
        box.setEscapeButton(cancel);
    box.exec();
    const QAbstractButton* const clicked = box.clickedButton();
    if (clicked == action)
        return Button::Action;
    // The null check matters: clickedButton may be null, which would otherwise equal an alternate
    // button that was left out.
    if (alternate && clicked == alternate)
        return Button::Alternate;
    // Whatever is neither of the two counts as cancel, also a box closed without a click.
    return Button::Cancel;
}

void MessageDialog::setHandler(std::function<Button(const Texts&)> newHandler)
{
    handler() = std::move(newHandler);
}
