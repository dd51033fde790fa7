#pragma once

#include <QStringList>
#include <memory>

class App;

// The road from the process's entry to the event loop and back out. Making a Startup registers
// the file types, makes the application object with the menu bar and binds the application's
// seven items; Launch runs the Open event and then hands over the documents (or asks for a new
// one). Its end releases the globals in a fixed order while the QApplication still lives: the
// application object, the default syntax text, the message centre's queue, the menu bar, the
// file types and the module's globals. Main thread only.
class Startup {
public:
    Startup();
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // False when the syntax definition could not be loaded (the quit is then asked for). Launch
    // documents that give no window (folders, unreadable files) leave one untitled window, so
    // that the program never runs on unseen.
    bool Launch(const QStringList& documents);

    App& app() const { return *mApp; }

    // The documents named on a command line (the program's own name first): every argument.
    static QStringList DocumentsOf(const QStringList& arguments);

private:
    std::unique_ptr<App> mApp;
};
