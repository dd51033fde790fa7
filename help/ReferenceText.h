#pragma once

#include <QTextEdit>

// The help window's entry text: read, selected and copied, never written in. A read-only QTextEdit
// refuses typed keys, yet tells an input method that it takes composed text and inserts what one
// commits, so a dead key, a compose sequence or a syllable of Hangul would go into the reference.
// While read-only this one answers that it takes no input method and ignores what one sends, as it
// ignores a typed key; writable, it composes as any text field does.
class ReferenceText : public QTextEdit {
    Q_OBJECT
public:
    explicit ReferenceText(QWidget* parent = nullptr);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
};
