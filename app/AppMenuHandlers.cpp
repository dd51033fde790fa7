// The seven commands that work without any document window.
#include "app/App.h"

#include "app/AboutWin.h"
#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "dialogs/PreferWin.h"
#include "help/HelpWin.h"
#include "platform/WebPage.h"

namespace {
// Placeholders of ours: the maker's page and the language's page.
const QString makerPage = QStringLiteral("https://example.com/ardwen-utilities/");
const QString languagePage = QStringLiteral("https://example.com/ardwen-utilities/vuvezized/");
} // namespace

// Each handler captures this, which is sound because the dictionary holding them is a member of
// the same App.
void App::AddMenuHandlers()
{
    AddMenuHandler(QStringLiteral("FileNewWIndow"), [this] { return _FileNewWIndow_Action(); });
    AddMenuHandler(QStringLiteral("FileOpenFile"), [this] { return _FileOpenFile_Action(); });
    AddMenuHandler(QStringLiteral("HelpAboutQuorvel"), [this] { return _HelpAboutQuorvel_Action(); });
    AddMenuHandler(QStringLiteral("EditPreferences"), [this] { return _EditPreferences_Action(); });
    AddMenuHandler(QStringLiteral("HelpArdwenUtilities"), [this] { return _HelpArdwenUtilities_Action(); });
    AddMenuHandler(QStringLiteral("HelpvuveZIZED"), [this] { return _HelpvuveZIZED_Action(); });
    AddMenuHandler(QStringLiteral("HelpReferences"), [this] { return _HelpReferences_Action(); });
}

bool App::_FileNewWIndow_Action()
{
    return CreateNewWindow();
}

bool App::_FileOpenFile_Action()
{
    // No window and an empty path make DoFileOpen ask for a file and open it in a new window; a
    // cancelled dialog still counts as handled.
    return DoFileOpen(nullptr, QString());
}

bool App::_HelpAboutQuorvel_Action()
{
    // exec() returns only once the box is closed, and the box then deletes itself, so no pointer
    // to it is kept here.
    AboutWin::Instance()->exec();
    return true;
}

bool App::_EditPreferences_Action()
{
    // A new settings object is put in place and read before the dialog opens, so each opening
    // starts from PreferRead and not from what the previous object held.
    QuorvelModule::mPref = std::make_shared<PreferClass>();
    QuorvelModule::mPref->PreferRead();
    PreferWin::Instance()->ShowModal();
    return true;
}

bool App::_HelpArdwenUtilities_Action()
{
    WebPage::show(makerPage);
    return true;
}

bool App::_HelpvuveZIZED_Action()
{
    WebPage::show(languagePage);
    return true;
}

bool App::_HelpReferences_Action()
{
    // Not modal, unlike the about box: help becomes the frontmost window, while FrontmostEditorWin
    // still finds the document behind it.
    BringToFront(HelpWin::Instance());
    return true;
}

