#pragma once

#include "app/MenuBar1.h"
#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "app/vuveZIZED.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/TextConvert.h"
#include "tests/platform/WaitInEventLoop.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

// One shown document window for a test, with the program's syntax definition as the shared one
// (so that the document has symbols) unless a test says otherwise, and the default preferences
// (no file read). The window deletes itself when closed; whatever is left is deleted after the
// test.
class EditorWinFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSavedDefinition = QuorvelModule::gTbDef;
        mSavedPreferences = QuorvelModule::mPref;
        QuorvelModule::mPref = std::make_shared<PreferClass>();
        if (useDefinition) {
            auto definition = std::make_shared<HighlightDefinition>();
            ASSERT_TRUE(definition->LoadFromXml(TextConvert::toU32(QString::fromUtf8(vuveZIZED()))));
            QuorvelModule::gTbDef = definition;
        }
        win = new EditorWin();
        win->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        delete win.data();
        QuorvelModule::gTbDef = mSavedDefinition;
        QuorvelModule::mPref = mSavedPreferences;
        // The shared menus end with the run, as at the program's end (before QApplication goes).
        MenuBar1::Release();
    }

    CodeEditor& field() { return *win->TestField(); }

    // Resizes the window until its content area has the size.
    void setContentSize(int width, int height)
    {
        for (int attempt = 0; attempt < 4 && win->content()->size() != QSize(width, height); ++attempt) {
            win->resize(win->size() + QSize(width, height) - win->content()->size());
            QApplication::processEvents();
        }
        ASSERT_EQ(win->content()->size(), QSize(width, height));
    }

    // Loads a text as the maker does for a file: the control's text, then the saved baseline.
    void load(const std::u32string& text)
    {
        field().setText(text);
        win->setSavedData(field().Text());
    }

    // Waits until the highlighter has gone over the text, so that its symbols are known.
    void waitForSymbols()
    {
        ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy() && field().SymbolCount() > 0; }));
    }

    bool useDefinition = true;
    QPointer<EditorWin> win;

private:
    std::shared_ptr<HighlightDefinition> mSavedDefinition;
    std::shared_ptr<PreferClass> mSavedPreferences;
};
