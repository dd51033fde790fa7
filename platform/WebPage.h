#pragma once

#include <QString>
#include <functional>

// Opens a web page in the user's browser. Tests see the address instead.
class WebPage {
public:
    static void show(const QString& address);
    // An empty function restores the browser.
    static void setHandler(std::function<void(const QString& address)> handler);
};
