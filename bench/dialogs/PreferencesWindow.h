#pragma once

#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "dialogs/PreferWin.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>

#include <memory>

// The preferences window opened as its menu command opens it (without the modal run) and past the
// first moments in which its boxes do nothing; a box clicked gives the settings to every document
// window at once, as the user sees it. Gone with the object; the settings it changed are then
// forgotten as its Cancel forgets them, but not given to the windows again: that would act on them
// once more (switching "keep entire text indented" back re-indents the whole text).
class PreferencesWindow {
public:
    PreferencesWindow()
    {
        QuorvelModule::mPref = stored();
        m_window = PreferWin::Instance();
        m_window->show();
        QCoreApplication::processEvents();
        m_window->InitTimer_Action();
    }
    ~PreferencesWindow()
    {
        delete m_window.data();
        QuorvelModule::mPref = stored();
        QCoreApplication::processEvents();
    }
    PreferencesWindow(const PreferencesWindow&) = delete;
    PreferencesWindow& operator=(const PreferencesWindow&) = delete;

    QCheckBox& keepEntireTextIndented() { return *m_window->KeepEntireTextIndentedChk(); }
    QCheckBox& enableLineFoldings() { return *m_window->enableFoldings(); }

private:
    static std::shared_ptr<PreferClass> stored()
    {
        auto preferences = std::make_shared<PreferClass>();
        preferences->PreferRead();
        return preferences;
    }

    QPointer<PreferWin> m_window;
};
