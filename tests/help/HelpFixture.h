#pragma once

// A small reference of our own for the reader and the window: every shape the window meets
// (an entry at the top, categories of entries, a class with an Overview that is not its first key,
// members), in the compiled-in text's layout (CR line breaks, tab indentation), and a window over
// it with a preferences record of its own in a configuration folder of the test's own.

#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "help/HelpData.h"
#include "help/HelpList.h"
#include "help/HelpWin.h"
#include "tests/app/ConfigFolderFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace helpfixture {

// Lines joined by CR, as the generator writes them.
inline QByteArray crLines(std::initializer_list<const char*> lines)
{
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + '\r';
    return text;
}

inline QByteArray reference()
{
    return crLines({
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)",
        R"(<plist version="1.0">)",
        R"(<dict>)",
        "\t<key>Documentation</key>",
        "\t<string>The full manual is at https://example.com/manual.\rAsk questions at https://example.org.</string>",
        "\t<key>Events</key>",
        "\t<dict>",
        "\t\t<key>Ding</key>",
        "\t\t<string>SUB Ding(count AS INTEGER)\r\rRuns when the bell rings; count says how often.\rA subtotal of rings is kept.</string>",
        "\t\t<key>Overview</key>",
        "\t\t<string>Events are subroutines the program names; the system calls them.\rAn OVERVIEW of them all.</string>",
        "\t\t<key>tap</key>",
        "\t\t<string>SUB tap(ctrl AS Control, time AS DOUBLE)\r\rRuns when a control is tapped.</string>",
        "\t</dict>",
        "\t<key>Functions</key>",
        "\t<dict>",
        "\t\t<key>LEN</key>",
        "\t\t<string>LEN(s AS STRING) AS INTEGER\r\rGives the LENGTH of s in characters.\rExample: n = LEN(&quot;abc&quot;)</string>",
        "\t\t<key>MID</key>",
        "\t\t<string>MID(s AS STRING, start AS INTEGER)\rGives the rest of s from start.</string>",
        "\t</dict>",
        "\t<key>GUI Classes</key>",
        "\t<dict>",
        "\t\t<key>Button</key>",
        "\t\t<dict>",
        "\t\t\t<key>Label</key>",
        "\t\t\t<string>FUNCTION Label() AS STRING\r\rGives the button's label.</string>",
        "\t\t\t<key>Overview</key>",
        "\t\t\t<string>A Button runs its tap event when touched.</string>",
        "\t\t\t<key>setTitle</key>",
        "\t\t\t<string>SUB setTitle(title AS STRING)\r\rSets the title of the button.\rExample: b.setTitle(&quot;x*y&quot;)</string>",
        "\t\t\t<key>width</key>",
        "\t\t\t<string>FUNCTION width() AS INTEGER\r\rGives the width of the button in points.</string>",
        "\t\t</dict>",
        "\t\t<key>Slider</key>",
        "\t\t<dict>",
        "\t\t\t<key>Overview</key>",
        "\t\t\t<string>A Slider chooses a value between two bounds; \xE2\x80\x9C" "drag\xE2\x80\x9D \xCE\xB1 \xF0\x9D\x91\xA5 to test it.</string>",
        "\t\t</dict>",
        "\t</dict>",
        "\t<key>Statements</key>",
        "\t<dict>",
        "\t\t<key>PRINT</key>",
        "\t\t<string>PRINT expression [; expression ...]\r\rWrites values to the console, PRINT(x) included.\rExample: PRINT &quot;sub&quot;</string>",
        "\t</dict>",
        "</dict>",
        "</plist>",
    });
}

// The node at a path of names from the root; null when there is none.
inline HelpData* nodeAt(HelpData* root, const QStringList& path)
{
    HelpData* node = root;
    for (const QString& name : path) {
        HelpData* next = nullptr;
        for (const auto& child : node->mChild) {
            if (child->mName == name)
                next = child.get();
        }
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

inline QStringList rows(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

inline QStringList childNames(const HelpData* node)
{
    QStringList names;
    for (const auto& child : node->mChild)
        names << child->mName;
    return names;
}

} // namespace helpfixture

// A help window over the fixture, and a preferences record of the test's own in gPref.
class HelpWinFixture : public ConfigFolderFixture {
protected:
    void SetUp() override
    {
        ConfigFolderFixture::SetUp();
        QuorvelModule::gPref = std::make_shared<PreferClass>();
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConfigFolderFixture::TearDown();
    }

    HelpWin& open()
    {
        window = std::make_unique<HelpWin>(helpfixture::reference());
        return *window;
    }

    // Selects the row of that text in the list, as a click would.
    void choose(const QString& text)
    {
        const QList<QListWidgetItem*> found = window->dlb()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        window->dlb()->setCurrentItem(found.first());
    }

    void chooseAll(const QStringList& texts)
    {
        for (const QString& text : texts)
            choose(text);
    }

    QStringList listed() const { return helpfixture::rows(window->dlb()); }

    std::unique_ptr<HelpWin> window;
};
