// Saving the document and the question before a changed document closes.
//
// A save has three outcomes: written, cancelled in the save dialog, failed. Only a written file
// moves the window on (its file, title, Window-menu entry, saved text and modified mark); a
// failure says why and keeps the document changed, and one that changed the window's file keeps
// it changed whatever is undone. The close question closes after "Save" only when the file was
// written, so no answer loses the text.
#include "docwindow/EditorWin.h"

#include "app/App.h"
#include "app/DocumentDecoding.h"
#include "app/FileTypes1.h"
#include "app/LocalizeModule.h"
#include "app/MenuBar1.h"
#include "editor/view/CodeEditor.h"
#include "platform/FileIdentity.h"
#include "platform/MessageDialog.h"
#include "platform/ReportGuard.h"
#include "platform/SaveFileDialog.h"
#include "platform/SimpleMessageBox.h"
#include "platform/WindowFront.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>

namespace {
// The file type given to saved documents.
const QString documentType = QStringLiteral("basicText");
} // namespace

void EditorWin::SetWindowModified(bool modified)
{
    // Every change of the text reports here, re-indentation once per line, and on X11 each setting
    // rewrites the whole title even when the mark stays: only a flip is set.
    if (modified != isWindowModified())
        setWindowModified(modified);
}

void EditorWin::setSavedData(std::u32string text)
{
    mSavedData = std::move(text);
    mSavedTextLost = false;
    mChangedTest.reset();
    mControls.TestField->markBaseline(mSavedData);
}

bool EditorWin::TextDiffersFromSaved()
{
    if (mSavedTextLost)
        return true;
    // The enabling pass asks after every keystroke: the answer is kept until the text changes
    // again, and then the control compares, lengths first, only the part changed since the saved
    // text was taken, where it lies, without a copy.
    const std::uint64_t changeCount = mControls.TestField->ChangeCount();
    if (!mChangedTest || mChangedTest->changeCount != changeCount)
        mChangedTest = ChangedTest{changeCount, !mControls.TestField->TextEqualsBaseline(mSavedData)};
    return mChangedTest->differs;
}

QString EditorWin::SaveNameFilter()
{
    if (const FileType* const type = FileTypes1::pBasicText())
        return type->NameFilter();
    return QStringLiteral("basicText (*.bas *.txt)");
}

EditorWin::SaveOutcome EditorWin::saveDocument(const QString& file)
{
    QString target = file;
    const bool fromDialog = target.isEmpty();
    if (fromDialog) {
        // The bare title, in the document's folder when it has one.
        const QString proposed = mFile.isEmpty() ? mTitle : QFileInfo(mFile).dir().filePath(mTitle);
        target = SaveFileDialog::choose(this, proposed, SaveNameFilter());
        if (target.isEmpty())
            return SaveOutcome::Cancelled;
    }
    CodeEditor* const field = mControls.TestField;
    const QString name = QFileInfo(target).fileName();
    const auto readBack = [](QByteArrayView bytes) { return DocumentDecoding::decode(bytes); };
    // The save brings the saved text up to date with the file, copying what changed since the last
    // save rather than the whole document where it can.
    if (!field->Save(target, documentType, QStringConverter::Utf8, readBack, &mSavedData)) {
        // A failure that changed another file than the window's (a "Save As") leaves the window's
        // file, and so its saved text, as they were.
        if (field->SaveChangedFile() && !mFile.isEmpty() && FileIdentity::same(target, mFile)) {
            mSavedTextLost = true;
            SetWindowModified(true);
            if (MenuBar1::exists())
                MenuBar1::instance().RequestEnabling();
        }
        SimpleMessageBox::show(QStringLiteral("The document could not be saved as \u201C%1\u201D: %2")
                                   .arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()),
                                        field->SaveError()));
        return SaveOutcome::Failed;
    }
    mFile = QFileInfo(target).absoluteFilePath();
    setTitle(name);
    mSavedTextLost = false;
    mChangedTest.reset();
    if (fromDialog && App::exists())
        App::instance().TitleThisWindow(this, name);
    SetWindowModified(field->IsDirty());
    if (MenuBar1::exists())
        MenuBar1::instance().RequestEnabling();
    return SaveOutcome::Saved;
}

bool EditorWin::DoFileSave(const QString& file)
{
    return saveDocument(file) != SaveOutcome::Failed;
}

bool EditorWin::DoFileSaveAs()
{
    return DoFileSave(QString());
}

bool EditorWin::Event_CancelClose(bool)
{
    if (!TextDiffersFromSaved())
        return false;
    MessageDialog::Texts question;
    question.message = LocalizeModule::kSaveMsg();
    question.explanation = LocalizeModule::kSaveExp();
    question.action = LocalizeModule::kSave();
    question.alternate = LocalizeModule::kDontSave();
    question.cancel = LocalizeModule::kCancel();
    // "This document" is the window the question stands over: it is shown in front, restored where
    // it was minimized, whichever way the close came (a quit reaches windows behind others too).
    WindowFront::bring(*this);
    switch (MessageDialog::ask(this, question)) {
    case MessageDialog::Button::Action:
        // A cancelled save dialog keeps the window open too: closing would lose the text.
        return saveDocument(mFile) != SaveOutcome::Saved;
    case MessageDialog::Button::Alternate:
        return false;
    case MessageDialog::Button::Cancel:
        break;
    }
    return true;
}

void EditorWin::closeEvent(QCloseEvent* event)
{
    // A failure while asking keeps the window open; so does a refusal, which also ends a quit.
    event->ignore();
    ReportGuard::run([&] {
        if (Event_CancelClose(false))
            return;
        Event_Close();
        mControls.TestField->Event_Close();
        event->accept();
    });
}

bool EditorWin::_FileClose_Action()
{
    close();
    return true;
}

bool EditorWin::_FileSave_Action()
{
    return DoFileSave(mFile);
}

bool EditorWin::_FileSaveAs_Action()
{
    return DoFileSaveAs();
}
