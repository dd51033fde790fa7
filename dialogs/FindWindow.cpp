#include "dialogs/FindWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

FindWindow* FindWindow::instance() { return nullptr; }
void FindWindow::setScreensSource(std::function<QList<QRect>()>) {}
FindWindow::FindWindow() {}
FindWindow::~FindWindow() = default;
void FindWindow::ShowWithString(const QString&) {}
void FindWindow::txtToFind_TextChanged() {}
void FindWindow::txtToReplace_TextChanged() {}
void FindWindow::ignoreCase_Action() {}
void FindWindow::wrapAround_Action() {}
void FindWindow::btnReplaceAll_Action() {}
void FindWindow::btnReplace_Action() {}
void FindWindow::btnReplaceAndFind_Action() {}
void FindWindow::btnNext_Action() {}
void FindWindow::Event_Open() {}
void FindWindow::Event_Moved() {}
void FindWindow::Event_Close() {}
void FindWindow::moveEvent(QMoveEvent* event) { QWidget::moveEvent(event); }
void FindWindow::showEvent(QShowEvent* event) { QWidget::showEvent(event); }
void FindWindow::closeEvent(QCloseEvent* event) { QWidget::closeEvent(event); }
void FindWindow::keyPressEvent(QKeyEvent* event) { QWidget::keyPressEvent(event); }
