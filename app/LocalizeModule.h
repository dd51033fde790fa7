#pragma once

#include <QString>

// The texts of the user interface that can be translated: menu titles and items, the find
// window's labels and buttons, the close question, a few buttons and window titles, and the help
// tags of the document window's editing-aid buttons. Each is looked up afresh at every use under
// the key "LocalizeModule." and its name, in the language given ("" = the user's own), falling
// back to its English text. The English texts are kept exactly as the program has always shown
// them, misspellings included; in menu texts and captions "&&" shows as one "&".
class LocalizeModule {
public:
    LocalizeModule() = delete;
    static QString kFile(const QString& language = QString());
    static QString kOpenD(const QString& language = QString());
    static QString kClose(const QString& language = QString());
    static QString kSave(const QString& language = QString());
    static QString kSaveAsD(const QString& language = QString());
    static QString kNew(const QString& language = QString());
    static QString kEdit(const QString& language = QString());
    static QString kUndo(const QString& language = QString());
    static QString kRedo(const QString& language = QString());
    static QString kCut(const QString& language = QString());
    static QString kCopy(const QString& language = QString());
    static QString kPaste(const QString& language = QString());
    static QString kDelete(const QString& language = QString());
    static QString kSelectAll(const QString& language = QString());
    static QString kFind(const QString& language = QString());
    static QString kPreferencesD(const QString& language = QString());
    static QString kFindD(const QString& language = QString());
    static QString kReplaceFindNext(const QString& language = QString());
    static QString kReplace(const QString& language = QString());
    static QString kFindNext(const QString& language = QString());
    static QString kFoldings(const QString& language = QString());
    static QString kHelp(const QString& language = QString());
    static QString kAboutQuorvel(const QString& language = QString());
    static QString kWindow(const QString& language = QString());
    static QString kFoldCurrentBlock(const QString& language = QString());
    static QString kFoldAllLines(const QString& language = QString());
    static QString kUnfoldAllLines(const QString& language = QString());
    static QString kFindC(const QString& language = QString());
    static QString kReplaceWithC(const QString& language = QString());
    static QString kIgnoreCase(const QString& language = QString());
    static QString kWrapAround(const QString& language = QString());
    static QString kReplaceAll(const QString& language = QString());
    static QString kReplaceFind(const QString& language = QString());
    static QString kNext(const QString& language = QString());
    static QString kPageSetupD(const QString& language = QString());
    static QString kPrint(const QString& language = QString());
    static QString kDontSave(const QString& language = QString());
    static QString kSaveMsg(const QString& language = QString());
    static QString kSaveExp(const QString& language = QString());
    static QString kCancel(const QString& language = QString());
    static QString kSyntaxColorsD(const QString& language = QString());
    static QString kRefereces(const QString& language = QString());
    static QString kUncomment(const QString& language = QString());
    static QString kComment(const QString& language = QString());
    static QString kIndent(const QString& language = QString());
    static QString kGoBack(const QString& language = QString());
    static QString kGoForward(const QString& language = QString());
    static QString kTAB2SPACE(const QString& language = QString());
};
