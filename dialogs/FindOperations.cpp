// The find and replace operations at class level.
#include "dialogs/FindWindow.h"

bool FindWindow::findNext() { return false; }
bool FindWindow::findNext(bool, bool, bool, int) { return false; }
void FindWindow::replace() {}
void FindWindow::replaceAndFind() {}
void FindWindow::replaceAll() {}
void FindWindow::addFindTerm() {}
void FindWindow::addReplaceTerm() {}
