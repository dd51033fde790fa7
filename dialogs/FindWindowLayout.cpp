#include "dialogs/FindWindow.h"

void FindWindow::Layout() {}
void FindWindow::_CreateControls0() {}
void FindWindow::bindHandlers() {}
