#include "app/Startup.h"
#include "platform/GuardedApplication.h"

#include <cstdio>
#include <exception>

// The program: the documents named on the command line open in windows of their own (none: one
// untitled window); it ends when the last window closes. A failure that escapes start-up is
// written to standard error and ends the process with code 1.
int main(int argc, char** argv)
{
    GuardedApplication::guardProcess();
    GuardedApplication application(argc, argv);
    try {
        Startup startup;
        startup.Launch(Startup::DocumentsOf(QCoreApplication::arguments()));
        return QApplication::exec();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Quorvel could not start: %s\n", failure.what());
    } catch (...) {
        std::fprintf(stderr, "Quorvel could not start: a failure of unknown kind\n");
    }
    return 1;
}
