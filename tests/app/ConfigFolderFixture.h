/*
 * Redirects the configuration location through an environment variable and turns message boxes and
 * quits into recorded values. SetUp saves the variable, points it at the temporary folder, resets
 * the seams and then installs handlers that fill messages and exitCode; TearDown undoes this. A
 * derived fixture calls this SetUp before its own work and this TearDown after it, as AppFixture
 * does, so that what it creates sees only the temporary folder.
 */
#pragma once

// A configuration location of the test's own (XDG_CONFIG_HOME in a temporary folder), so that no
// test reads or writes the user's real one, with every seam of the start-up configuration back to
// normal, the module's globals empty and the default text not yet looked for.

#include "app/QuorvelModule.h"
#include "app/vuveZIZED.h"
#include "platform/ApplicationQuit.h"
#include "platform/AtomicFile.h"
#include "platform/Keyboard.h"
#include "platform/Resources.h"
#include "platform/SimpleMessageBox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

class ConfigFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        // qgetenv gives an empty array for an unset variable and for an empty one; this flag lets
        // TearDown tell them apart.
        hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        // Before the handlers below are installed, since the reset clears those same two.
        resetSeams();
        SimpleMessageBox::setHandler([this](const QString& text) { messages << text; });
        ApplicationQuit::setHandler([this](int code) { exitCode = code; });
    }

    void TearDown() override
    {
        // The handlers capture this fixture, so they must be gone before it is destroyed.
        resetSeams();
        if (hadConfigHome)
            qputenv("XDG_CONFIG_HOME", savedConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QString configFolder() const { return home.filePath(QStringLiteral("Ardwen Utilities/Tavimo")); }
    QString configFile(const QString& name) const { return configFolder() + QLatin1Char('/') + name; }
    QString preferencesFile() const { return configFile(QStringLiteral("QuorvelPrefer.txt")); }
    QString definitionFile() const { return configFile(QStringLiteral("vuveZIZED.xml")); }

    // A file that cannot be opened reads as empty, so a missing file and an empty one look alike
    // here.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void write(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir home;
    QStringList messages;
    std::optional<int> exitCode;

private:
    static void resetSeams()
    {
        QuorvelModule::Release();
        vuveZIZEDForget();
        AtomicFile::setFailureForTest({});
        Keyboard::setOptionKeySource({});
        Resources::setFolderOverride(QString());
        SimpleMessageBox::setHandler({});
        ApplicationQuit::setHandler({});
    }

    QByteArray savedConfigHome;
    bool hadConfigHome = false;
};
