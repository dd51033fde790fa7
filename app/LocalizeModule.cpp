/*
 * Gives each interface text an accessor that passes its own key and English text to one shared
 * helper, which asks the string table. Nothing is kept between calls, so a menu or label that
 * already took a text keeps it until its owner fetches it again. The key is written out by hand in
 * each accessor and has to match the translations' key exactly, because a key without a match
 * shows only as English text on the screen.
 */
#include "app/LocalizeModule.h"

#include "platform/LocalizedStrings.h"

namespace {
// Builds the full key from prefix and name: "kFile" is looked up as "LocalizeModule.kFile". Both
// literals are read as Latin-1, one character per byte, so the English texts have to stay within
// plain ASCII to come out the same whatever encoding the source is compiled in. An empty language
// is passed on as it is, and the lookup resolves it.
QString localized(const char* name, const char* english, const QString& language)
{
    return LocalizedStrings::lookup(QStringLiteral("LocalizeModule.") + QString::fromLatin1(name),
                                    QString::fromLatin1(english), language);
}
}

QString LocalizeModule::kFile(const QString& language)
{
    return localized("kFile", "File", language);
}

QString LocalizeModule::kOpenD(const QString& language)
{
    return localized("kOpenD", "Open...", language);
}

QString LocalizeModule::kClose(const QString& language)
{
    return localized("kClose", "Close", language);
}

QString LocalizeModule::kSave(const QString& language)
{
    return localized("kSave", "Save", language);
}

QString LocalizeModule::kSaveAsD(const QString& language)
{
    return localized("kSaveAsD", "Save as...", language);
}

QString LocalizeModule::kNew(const QString& language)
{
    return localized("kNew", "New", language);
}

QString LocalizeModule::kEdit(const QString& language)
{
    return localized("kEdit", "Edit", language);
}

QString LocalizeModule::kUndo(const QString& language)
{
    return localized("kUndo", "Undo", language);
}

QString LocalizeModule::kRedo(const QString& language)
{
    return localized("kRedo", "Redo", language);
}

QString LocalizeModule::kCut(const QString& language)
{
    return localized("kCut", "Cut", language);
}

QString LocalizeModule::kCopy(const QString& language)
{
    return localized("kCopy", "Copy", language);
}

QString LocalizeModule::kPaste(const QString& language)
{
    return localized("kPaste", "Paste", language);
}

QString LocalizeModule::kDelete(const QString& language)
{
    // The menu bar shows this text on the item named by EditMenuItems::clear, so the text's key
    // and the item's name differ.
    return localized("kDelete", "Delete", language);
}

QString LocalizeModule::kSelectAll(const QString& language)
{
    return localized("kSelectAll", "Select All", language);
}

QString LocalizeModule::kFind(const QString& language)
{
    return localized("kFind", "Find", language);
}

QString LocalizeModule::kPreferencesD(const QString& language)
{
    return localized("kPreferencesD", "Preferences...", language);
}

QString LocalizeModule::kFindD(const QString& language)
{
    // kFind, kFindD and kFindC are three separate keys for "Find", "Find..." and "Find:".
    // Translating one leaves the other two in English.
    return localized("kFindD", "Find...", language);
}

QString LocalizeModule::kReplaceFindNext(const QString& language)
{
    // Qt takes a single "&" in a menu text as the mark of the next character's mnemonic, so a
    // translation has to double it too. Where a text is drawn without mnemonics, both signs would
    // show.
    return localized("kReplaceFindNext", "Replace && Find Next", language);
}

QString LocalizeModule::kReplace(const QString& language)
{
    return localized("kReplace", "Replace", language);
}

QString LocalizeModule::kFindNext(const QString& language)
{
    return localized("kFindNext", "Find Next", language);
}

QString LocalizeModule::kFoldings(const QString& language)
{
    return localized("kFoldings", "Foldings", language);
}

QString LocalizeModule::kHelp(const QString& language)
{
    return localized("kHelp", "Help", language);
}

QString LocalizeModule::kAboutQuorvel(const QString& language)
{
    return localized("kAboutQuorvel", "About Quorvel...", language);
}

QString LocalizeModule::kWindow(const QString& language)
{
    return localized("kWindow", "Window", language);
}

QString LocalizeModule::kFoldCurrentBlock(const QString& language)
{
    return localized("kFoldCurrentBlock", "Fold Current Block", language);
}

QString LocalizeModule::kFoldAllLines(const QString& language)
{
    return localized("kFoldAllLines", "Fold All Lines", language);
}

QString LocalizeModule::kUnfoldAllLines(const QString& language)
{
    return localized("kUnfoldAllLines", "Unfold All Lines", language);
}

QString LocalizeModule::kFindC(const QString& language)
{
    return localized("kFindC", "Find:", language);
}

QString LocalizeModule::kReplaceWithC(const QString& language)
{
    // The space at the end is part of the text, unlike in kFindC, and goes wherever the text is
    // shown.
    return localized("kReplaceWithC", "Replace With: ", language);
}

QString LocalizeModule::kIgnoreCase(const QString& language)
{
    return localized("kIgnoreCase", "Ignore Case", language);
}

QString LocalizeModule::kWrapAround(const QString& language)
{
    return localized("kWrapAround", "Wrap Around", language);
}

QString LocalizeModule::kReplaceAll(const QString& language)
{
    return localized("kReplaceAll", "Replace All", language);
}

QString LocalizeModule::kReplaceFind(const QString& language)
{
    // A key of its own beside kReplaceFindNext, whose text has "Next" at the end; the two are
    // translated separately.
    return localized("kReplaceFind", "Replace && Find", language);
}

QString LocalizeModule::kNext(const QString& language)
{
    return localized("kNext", "Next", language);
}

QString LocalizeModule::kPageSetupD(const QString& language)
{
    return localized("kPageSetupD", "Page Setup...", language);
}

QString LocalizeModule::kPrint(const QString& language)
{
    // The three dots belong to this text although its name lacks the D that kOpenD or kPageSetupD
    // has, so read the text itself, not the name, to know whether dots are there.
    return localized("kPrint", "Print...", language);
}

QString LocalizeModule::kDontSave(const QString& language)
{
    // The apostrophe is the ASCII one. A typographic apostrophe (U+2019) takes three bytes in
    // UTF-8 and would be read as three characters by the Latin-1 conversion.
    return localized("kDontSave", "Don't Save", language);
}

QString LocalizeModule::kSaveMsg(const QString& language)
{
    // This and kSaveExp fall back separately: a language that translates only one of them gets the
    // other in English.
    return localized("kSaveMsg", "Do you want to save changes to this document before closing?", language);
}

QString LocalizeModule::kSaveExp(const QString& language)
{
    return localized("kSaveExp", "If you don't save, your changes will be lost.", language);
}

QString LocalizeModule::kCancel(const QString& language)
{
    return localized("kCancel", "Cancel", language);
}

QString LocalizeModule::kSyntaxColorsD(const QString& language)
{
    return localized("kSyntaxColorsD", "Syntax Colors...", language);
}

QString LocalizeModule::kRefereces(const QString& language)
{
    // The key is spelled like the text. Changing the spelling of the key here alone would cut it
    // off from its translations.
    return localized("kRefereces", "Refereces", language);
}

QString LocalizeModule::kUncomment(const QString& language)
{
    return localized("kUncomment", "Uncomment", language);
}

QString LocalizeModule::kComment(const QString& language)
{
    return localized("kComment", "Comment", language);
}

QString LocalizeModule::kIndent(const QString& language)
{
    return localized("kIndent", "Indent", language);
}

QString LocalizeModule::kGoBack(const QString& language)
{
    return localized("kGoBack", "Go Back", language);
}

QString LocalizeModule::kGoForward(const QString& language)
{
    return localized("kGoForward", "Go forward", language);
}

QString LocalizeModule::kTAB2SPACE(const QString& language)
{
    return localized("kTAB2SPACE", "Raplace TAB to SPACE", language);
}
