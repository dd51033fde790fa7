#include "help/ReferenceText.h"

#include <QInputMethodEvent>

ReferenceText::ReferenceText(QWidget* parent) : QTextEdit(parent) {}

QVariant ReferenceText::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The platform's input context asks this before it takes a key: answered no, it hands the keys
    // over as they are, and the read-only text refuses them.
    if (query == Qt::ImEnabled && isReadOnly())
        return false;
    return QTextEdit::inputMethodQuery(query);
}

void ReferenceText::inputMethodEvent(QInputMethodEvent* event)
{
    // An input method that sends composed text all the same changes nothing here.
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}
