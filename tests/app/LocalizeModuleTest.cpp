// The interface strings: every constant's English text exactly, its lookup key, and a translation
// registered for the current language taking over.

#include "app/LocalizeModule.h"

#include "platform/LocalizedStrings.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

using Text = QString (*)(const QString&);

// One row ties a string function to the name that ends its lookup key and to its expected English
// text. The tests walk the table three ways: with nothing registered, with a marker text
// registered under each key, and with another language asked for. The registrations live in static
// state of LocalizedStrings, so the test that makes them clears them before and after.
struct Constant {
    Text text;
    const char* name;
    const char* english;
};

// Takes the function's address and its spelled name from one token, so the key under test cannot
// drift from the function that is called.
#define CONSTANT(name, english) Constant{&LocalizeModule::name, #name, english}

const Constant constants[]{
    CONSTANT(kFile, "File"),
    CONSTANT(kOpenD, "Open..."),
    CONSTANT(kClose, "Close"),
    CONSTANT(kSave, "Save"),
    CONSTANT(kSaveAsD, "Save as..."),
    CONSTANT(kNew, "New"),
    CONSTANT(kEdit, "Edit"),
    CONSTANT(kUndo, "Undo"),
    CONSTANT(kRedo, "Redo"),
    CONSTANT(kCut, "Cut"),
    CONSTANT(kCopy, "Copy"),
    CONSTANT(kPaste, "Paste"),
    CONSTANT(kDelete, "Delete"),
    CONSTANT(kSelectAll, "Select All"),
    CONSTANT(kFind, "Find"),
    CONSTANT(kPreferencesD, "Preferences..."),
    CONSTANT(kFindD, "Find..."),
    CONSTANT(kReplaceFindNext, "Replace && Find Next"),
    CONSTANT(kReplace, "Replace"),
    CONSTANT(kFindNext, "Find Next"),
    CONSTANT(kFoldings, "Foldings"),
    CONSTANT(kHelp, "Help"),
    CONSTANT(kAboutQuorvel, "About Quorvel..."),
    CONSTANT(kWindow, "Window"),
    CONSTANT(kFoldCurrentBlock, "Fold Current Block"),
    CONSTANT(kFoldAllLines, "Fold All Lines"),
    CONSTANT(kUnfoldAllLines, "Unfold All Lines"),
    CONSTANT(kFindC, "Find:"),
    CONSTANT(kReplaceWithC, "Replace With: "),
    CONSTANT(kIgnoreCase, "Ignore Case"),
    CONSTANT(kWrapAround, "Wrap Around"),
    CONSTANT(kReplaceAll, "Replace All"),
    CONSTANT(kReplaceFind, "Replace && Find"),
    CONSTANT(kNext, "Next"),
    CONSTANT(kPageSetupD, "Page Setup..."),
    CONSTANT(kPrint, "Print..."),
    CONSTANT(kDontSave, "Don't Save"),
    CONSTANT(kSaveMsg, "Do you want to save changes to this document before closing?"),
    CONSTANT(kSaveExp, "If you don't save, your changes will be lost."),
    CONSTANT(kCancel, "Cancel"),
    CONSTANT(kSyntaxColorsD, "Syntax Colors..."),
    CONSTANT(kRefereces, "Refereces"),
    CONSTANT(kUncomment, "Uncomment"),
    CONSTANT(kComment, "Comment"),
    CONSTANT(kIndent, "Indent"),
    CONSTANT(kGoBack, "Go Back"),
    CONSTANT(kGoForward, "Go forward"),
    CONSTANT(kTAB2SPACE, "Raplace TAB to SPACE"),
};

#undef CONSTANT

TEST(LocalizeModule, EveryConstantIsItsEnglishTextUntilATranslationIsRegisteredUnderItsKey)
{
    // A text left registered by an earlier test would replace the English one and fail the first
    // loop.
    LocalizedStrings::clear();
    // The loops would pass just as well over a shorter table, so a lost row shows only here.
    EXPECT_EQ(std::size(constants), 48u);
    for (const Constant& c : constants)
        EXPECT_EQ(c.text(QString()), QString::fromUtf8(c.english)) << c.name;

    for (const Constant& c : constants) {
        // For kSave this registers "<kSave>" under "LocalizeModule.kSave". All rows are registered
        // before any is read back, so a function using another one's key would return the wrong
        // name.
        LocalizedStrings::registerText(QStringLiteral("LocalizeModule.") + QString::fromLatin1(c.name),
                                       LocalizedStrings::currentLanguage(), QStringLiteral("<%1>").arg(c.name));
    }
    for (const Constant& c : constants) {
        EXPECT_EQ(c.text(QString()), QStringLiteral("<%1>").arg(c.name)) << c.name;
        // A language without a registered text falls back to English, even while the current
        // language has a translation.
        EXPECT_EQ(c.text(QStringLiteral("xx")), QString::fromUtf8(c.english)) << "another language: " << c.name;
    }
    LocalizedStrings::clear();
    EXPECT_EQ(LocalizeModule::kSave(), "Save");
}

TEST(LocalizeModule, ADoubledAmpersandShowsAsOne)
{
    // QAction derives iconText from the text by dropping mnemonic markers. A single ampersand
    // would be taken for a marker and vanish, so the strings carry two.
    EXPECT_EQ(QAction(LocalizeModule::kReplaceFindNext()).iconText(), "Replace & Find Next");
    EXPECT_EQ(QAction(LocalizeModule::kReplaceFind()).iconText(), "Replace & Find");
}

}
