#pragma once

#include "app/App.h"
#include "app/Startup.h"
#include "platform/GuardedApplication.h"

#include <QTemporaryDir>

#include <cstdio>

// The whole program, started without a screen and with a preferences folder of its own (which
// also holds the benchmark's files), as the benchmarks that open documents through it need.
class HeadlessProgram {
public:
    HeadlessProgram(int& argc, char** argv) : m_application(argc, argv) {}

    // Loads the syntax definition as the program's start does; says so on stderr when it cannot.
    bool open()
    {
        if (m_startup.app().Event_Open())
            return true;
        std::fprintf(stderr, "the syntax definition could not be loaded\n");
        return false;
    }
    App& app() { return m_startup.app(); }
    const QTemporaryDir& home() const { return m_home; }

private:
    static bool prepare(const QTemporaryDir& home)
    {
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }

    QTemporaryDir m_home;
    bool m_prepared = prepare(m_home); // before the application reads the environment
    GuardedApplication m_application;
    Startup m_startup;
};
