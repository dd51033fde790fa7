#pragma once

#include "app/App.h"
#include "app/Startup.h"
#include "platform/GuardedApplication.h"

#include <QByteArray>
#include <QFile>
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
    // Writes the bytes to a file of that name in the benchmark's folder and opens it as the user's
    // open does; says so on stderr when the file cannot be written.
    bool openWritten(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_home.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "%s could not be written\n", qPrintable(name));
            return false;
        }
        file.close();
        app().DoFileOpen(nullptr, path);
        return true;
    }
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
