#pragma once

#include <QObject>

// Installed on the application object: the main thread takes the baton back before it handles
// any event, after its event loop gave it up to wait.
class BatonEventFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
