#include "app/Startup.h"

#include "app/App.h"
#include "app/FileTypes1.h"
#include "app/MenuBar1.h"
#include "app/QuorvelModule.h"
#include "app/vuveZIZED.h"

#include <QCoreApplication>
#include <QEvent>

Startup::Startup()
{
    FileTypes1::Initialize();
    mApp = std::make_unique<App>();
    // The menus exist before anything can ask for them.
    MenuBar1::instance();
    mApp->AddMenuHandlers();
}

Startup::~Startup()
{
    // Windows closed in the last turn of the loop go now, before what they refer to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vuveZIZEDForget();
    MenuBar1::Release();
    FileTypes1::Release();
    QuorvelModule::Release();
    mApp.reset();
}

bool Startup::Launch(const QStringList& documents)
{
    if (!mApp->Event_Open())
        return false;
    if (documents.isEmpty()) {
        mApp->Event_NewDocument();
    } else {
        for (const QString& document : documents)
            mApp->Event_OpenDocument(document);
    }
    if (App::EditorWindows().isEmpty())
        mApp->CreateNewWindow();
    return true;
}

QStringList Startup::DocumentsOf(const QStringList& arguments)
{
    return arguments.mid(1);
}
