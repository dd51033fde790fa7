#pragma once

#include <QString>

// A menu takes a tab in an item's text for the start of a shortcut, pushed to the item's right
// edge, and an ampersand for a mnemonic, shown as an underline under the next letter. Text that
// is not ours to mark up (a symbol's line, a file name) goes through here so that it reads in
// the menu as it reads anywhere else.
class MenuItemText {
public:
    static QString literal(QString text);
};
