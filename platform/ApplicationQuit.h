#pragma once

#include <functional>

// Ends the application with an exit code: the event loop returns that code as soon as it runs,
// even when it has not started yet.
class ApplicationQuit {
public:
    static void quit(int exitCode);
    // Tests see the code instead of the loop ending; an empty function restores the real quit.
    static void setHandler(std::function<void(int exitCode)> handler);
};
