#pragma once

// The application as start-up leaves it (file types, the application object, the menus, the
// seven commands), in a configuration location of the test's own, with every dialog, web page
// and report answered by the test. Windows left at the end are deleted without questions.

#include "ConfigFolderFixture.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "app/WindowMenuItem.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "platform/MessageDialog.h"
#include "platform/OpenFileDialog.h"
#include "platform/SaveFileDialog.h"
#include "platform/ReportDialog.h"
#include "platform/TextConvert.h"
#include "platform/WebPage.h"
#include "tests/platform/WaitInEventLoop.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class AppFixture : public ConfigFolderFixture {
protected:
    void SetUp() override
    {
        ConfigFolderFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        OpenFileDialog::setHandler([this] { return dialogAnswer; });
        // A question or a save dialog no test answers is cancelled, never shown.
        MessageDialog::setHandler([this](const MessageDialog::Texts& texts) {
            questions << texts.message;
            return MessageDialog::Button::Cancel;
        });
        SaveFileDialog::setHandler([](const QString&) { return QString(); });
        WebPage::setHandler([this](const QString& address) { pages << address; });
        ReportDialog::setHandler([this](const QString& message, const QString& explanation) {
            reports << message + QLatin1Char('|') + explanation;
            if (duringReport)
                duringReport();
            return reportChoice;
        });
        startup = std::make_unique<Startup>();
    }

    void TearDown() override
    {
        for (EditorWin* window : allDocumentWindows())
            delete window;
        startup.reset();
        OpenFileDialog::setHandler({});
        MessageDialog::setHandler({});
        SaveFileDialog::setHandler({});
        WebPage::setHandler({});
        ReportDialog::setHandler({});
        ConfigFolderFixture::TearDown();
    }

    App& app() const { return startup->app(); }
    static MenuBar1& menus() { return MenuBar1::instance(); }

    // Shown or not, every document window that still exists.
    static QList<EditorWin*> allDocumentWindows()
    {
        QList<EditorWin*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<EditorWin*>(widget))
                windows << window;
        }
        return windows;
    }

    // The titles of the open document windows, sorted.
    static QStringList documentTitles()
    {
        QStringList titles;
        for (EditorWin* window : App::EditorWindows())
            titles << window->Title();
        titles.sort();
        return titles;
    }

    static QStringList windowMenuTexts()
    {
        QStringList texts;
        for (QAction* entry : menus().Menu(QStringLiteral("WindowMenu"))->actions())
            texts << entry->text();
        return texts;
    }

    static WindowMenuItem* entryOf(const QWidget* window)
    {
        for (QAction* action : menus().Menu(QStringLiteral("WindowMenu"))->actions()) {
            auto* entry = qobject_cast<WindowMenuItem*>(action);
            if (entry && entry->IsWindow(window))
                return entry;
        }
        return nullptr;
    }

    static EditorWin* windowTitled(const QString& title)
    {
        for (EditorWin* window : App::EditorWindows()) {
            if (window->Title() == title)
                return window;
        }
        return nullptr;
    }

    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString path = files.filePath(name);
        write(path, bytes);
        return path;
    }

    // Lets pending activations, deferred deletions and coalesced passes happen.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    static std::u32string textOf(EditorWin* window) { return window->TestField()->Text(); }

    QTemporaryDir files;
    std::unique_ptr<Startup> startup;
    QString dialogAnswer;
    QStringList pages;
    // The messages of the questions asked (each answered Cancel unless a test says otherwise).
    QStringList questions;
    QStringList reports;
    ReportDialog::Choice reportChoice = ReportDialog::Choice::Continue;
    std::function<void()> duringReport;
};
