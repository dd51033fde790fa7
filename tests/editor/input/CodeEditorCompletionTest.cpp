#include "../EditorFixture.h"

#include "editor/input/AutocompleteOptions.h"
#include "editor/input/SuggestionWindow.h"
#include "textmodel/EditorGlobals.h"
#include "textmodel/Message.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>

namespace {

class CompletionEditor : public TestCodeEditor {
public:
    using CodeEditor::AutocompleteEOL;
    using CodeEditor::trailingSuggestion;
};

// The owner answers from a word list as the document window does: every word that begins with
// the part after the prefix's last dot, letter case ignored.
class CodeEditorCompletionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageCenter::resetForTests();
        SuggestionWindow::setMainScreenForTest(QRect(0, 0, 1000, 800));
        editor->EnableAutocomplete = true;
        editor->events.AutocompleteOptionsForPrefix = [this](CodeEditor&, const std::u32string& prefix) {
            prefixes.push_back(prefix);
            const std::u32string component = prefix.substr(prefix.rfind(U'.') == std::u32string::npos ? 0 : prefix.rfind(U'.') + 1);
            auto answer = std::make_shared<AutocompleteOptions>();
            answer->Prefix = prefix;
            for (const std::u32string& word : words)
                if (EditorGlobals::LongestCommonPrefixIndex(word, component) == static_cast<int>(component.size()))
                    answer->Options.push_back(word);
            if (!answer->Options.empty()) {
                answer->LongestCommonPrefix = answer->Options.front();
                for (const std::u32string& option : answer->Options)
                    answer->LongestCommonPrefix.resize(
                        EditorGlobals::LongestCommonPrefixIndex(answer->LongestCommonPrefix, option));
            }
            return answer;
        };
    }
    void TearDown() override
    {
        editor.reset();
        SuggestionWindow::setMainScreenForTest(std::nullopt);
        MessageCenter::resetForTests();
    }

    // The text with the caret at its end.
    void typed(const std::u32string& text)
    {
        editor->setText(text);
        editor->setSelStart(static_cast<int>(text.size()));
    }

    void keyInPopUp(Qt::Key key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor->CurrentSuggestionWindow()->optionList(), &press);
    }

    std::unique_ptr<CompletionEditor> editor = std::make_unique<CompletionEditor>();
    std::vector<std::u32string> words = {U"PRINT", U"PRIVATE", U"sqrt", U"sin"};
    std::vector<std::u32string> prefixes;
};
} // namespace

TEST_F(CodeEditorCompletionTest, TheTrailingSuggestionShowsWhatIsMissingOrThatThereIsAChoice)
{
    struct Case {
        std::u32string text;
        std::u32string suggestion;
    };
    const std::vector<Case> cases = {
        {U"x = PRI", U"\u2026"},     // PRINT and PRIVATE share nothing more
        {U"x = prin", U"T"},         // one option: what the typed letters do not spell yet
        {U"x = PRINT", U""},         // already whole
        {U"y = Math.sq", U"rt"},     // the part after the dot is what is completed
        {U"y = Math.", U"\u2026"},   // nothing after the dot: every word, no common part
        {U"zzz", U""},               // no options
    };
    for (const Case& c : cases) {
        typed(c.text);
        EXPECT_EQ(EventLog::show(editor->trailingSuggestion), EventLog::show(c.suggestion)) << EventLog::show(c.text);
    }
}

TEST_F(CodeEditorCompletionTest, TheOwnerIsAskedOnlyForAWordTheCaretStandsInsideOf)
{
    editor->EnableAutocomplete = false; // only the explicit fetches ask
    typed(U"PRI x");
    prefixes.clear();
    for (const int caret : {0, 3, 5}) {
        editor->setSelStart(caret);
        editor->fetchAutocompleteOptions();
    }
    EXPECT_EQ(prefixes, (std::vector<std::u32string>{U"PRI", U"x"}));
    editor->setSelStart(0);
    EXPECT_FALSE(editor->fetchAutocompleteOptions());
    EXPECT_EQ(editor->CurrentAutocompleteOptions(), nullptr);

    typed(U"Math.s");
    ASSERT_TRUE(editor->fetchAutocompleteOptions());
    EXPECT_EQ(editor->CurrentAutocompleteOptions()->Prefix, U"Math.s");
    EXPECT_EQ(editor->CurrentAutocompleteOptions()->CurrentPathComponent, U"s");
}

TEST_F(CodeEditorCompletionTest, AcceptingAnOptionKeepsOrAppliesTheListsLetterCase)
{
    typed(U"pri");
    words = {U"PRINT"};
    editor->AutocompleteEOL();
    editor->AutocompleteManual();
    EXPECT_EQ(editor->Text(), U"PRINT");
    EXPECT_EQ(editor->CaretPos(), 5);

    editor->AutocompleteAppliesStandardCase = false;
    typed(U"pri");
    editor->AutocompleteManual();
    EXPECT_EQ(editor->Text(), U"priNT");

    editor->AutocompleteAppliesStandardCase = true;
    words = {U"sqrt"};
    typed(U"Math.s");
    editor->AutocompleteManual();
    EXPECT_EQ(editor->Text(), U"Math.sqrt");
    editor->Undo();
    EXPECT_EQ(editor->Text(), U"Math.s");
}

TEST_F(CodeEditorCompletionTest, WithAChoiceTheCommandOpensThePopUpWhereTheOwnerWantsIt)
{
    typed(U"x = PRI");
    int proposedX = 0;
    int proposedY = 0;
    editor->events.ShouldDisplaySuggestionWindowAtPos = [&](CodeEditor&, int& x, int& y) {
        proposedX = x;
        proposedY = y;
        x = 300;
        y = 400;
        return true;
    };
    editor->AutocompleteManual();
    EXPECT_EQ(editor->Text(), U"x = PRI");
    SuggestionWindow* window = editor->CurrentSuggestionWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pos(), QPoint(300, 400));
    EXPECT_EQ(window->optionList()->count(), 2);
    int caretX = 0;
    int caretY = 0;
    editor->XYAtCharPos(editor->CaretPos(), editor->CaretLine(), caretX, caretY);
    const QPoint corner = editor->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(QPoint(proposedX, proposedY), QPoint(caretX, caretY) + corner);

    // A handler that answers false has its changes ignored.
    editor->AutocompleteCancelled(false);
    editor->events.ShouldDisplaySuggestionWindowAtPos = [](CodeEditor&, int& x, int& y) {
        x = y = 5;
        return false;
    };
    editor->AutocompleteManual();
    EXPECT_EQ(editor->CurrentSuggestionWindow()->pos(), QPoint(proposedX, proposedY));
}

TEST_F(CodeEditorCompletionTest, ThePopUpsChoiceGoesIntoTheTextAndItsCancelChangesNothing)
{
    typed(U"x = PRI");
    editor->AutocompleteManual();
    keyInPopUp(Qt::Key_Down, {});
    keyInPopUp(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(editor->Text(), U"x = PRIVATE");
    EXPECT_EQ(editor->CurrentSuggestionWindow(), nullptr);

    typed(U"x = PRI");
    editor->AutocompleteManual();
    keyInPopUp(Qt::Key_Escape, {});
    EXPECT_EQ(editor->Text(), U"x = PRI");
    EXPECT_EQ(editor->CurrentSuggestionWindow(), nullptr);
}

TEST_F(CodeEditorCompletionTest, MessagesFromAnotherPopUpAreIgnored)
{
    typed(U"x = PRI");
    editor->AutocompleteManual();
    SuggestionWindow stranger;
    MessageCenter::registerForMessage(editor.get(), stranger.messageType());
    auto chosen = std::make_shared<Message>(stranger.messageType(), &stranger);
    chosen->AddInfo(1, 4);
    chosen->AddInfo(2, Variant(U"PRINT"));
    MessageCenter::sendMessage(chosen);
    EXPECT_EQ(editor->Text(), U"x = PRI");
    EXPECT_NE(editor->CurrentSuggestionWindow(), nullptr);
}

// What an input method commits while the pop-up has the keys goes on as its characters typed one
// after another: into the text while the pop-up lives, then, once one of them has closed it, into
// the control, which has the focus again.
TEST_F(CodeEditorCompletionTest, TextComposedInThePopUpIsTypedOnAsItsKeysWouldBe)
{
    typed(U"x = PRI");
    editor->AutocompleteManual();
    ASSERT_NE(editor->CurrentSuggestionWindow(), nullptr);
    const auto commit = [this](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(editor->CurrentSuggestionWindow()->optionList(), &event);
    };
    commit(QStringLiteral("VA"));
    EXPECT_EQ(editor->Text(), U"x = PRIVA");
    ASSERT_NE(editor->CurrentSuggestionWindow(), nullptr);
    EXPECT_EQ(editor->CurrentSuggestionWindow()->optionList()->count(), 1);

    commit(QStringLiteral("é日本"));
    EXPECT_EQ(editor->Text(), U"x = PRIVAé日本");
    EXPECT_EQ(editor->CurrentSuggestionWindow(), nullptr);
}

// While the pop-up has the keys it takes input methods for the control: dead keys and compose keys
// compose there, the candidate list opens at the control's caret, what is being composed shows at
// that caret and changes no text, and it goes when the pop-up goes.
TEST_F(CodeEditorCompletionTest, ThePopUpTakesInputMethodsAndShowsWhatIsComposedAtTheCaret)
{
    typed(U"x = PRI");
    editor->AutocompleteManual();
    ASSERT_NE(editor->CurrentSuggestionWindow(), nullptr);
    QListWidget* const list = editor->CurrentSuggestionWindow()->optionList();
    const auto ask = [list](Qt::InputMethodQuery query) {
        QInputMethodQueryEvent asked(query);
        QCoreApplication::sendEvent(list, &asked);
        return asked.value(query);
    };
    const auto caretOnScreen = [&] {
        return ask(Qt::ImCursorRectangle).toRect().translated(list->mapToGlobal(QPoint(0, 0)));
    };
    const auto editorCaretOnScreen = [this] {
        return editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(editor->mapToGlobal(QPoint(0, 0)));
    };
    EXPECT_TRUE(ask(Qt::ImEnabled).toBool());
    const QRect before = caretOnScreen();
    EXPECT_EQ(before, editorCaretOnScreen());
    EXPECT_EQ(ask(Qt::ImFont).value<QFont>(), editor->inputMethodQuery(Qt::ImFont).value<QFont>());

    const auto send = [list](const QString& commit, const QString& preedit) {
        QInputMethodEvent event(preedit, {{QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1, QVariant()}});
        event.setCommitString(commit);
        QCoreApplication::sendEvent(list, &event);
    };
    send({}, QStringLiteral("한"));
    EXPECT_EQ(editor->Text(), U"x = PRI");
    const QRect composing = caretOnScreen();
    EXPECT_GT(composing.x(), before.x()) << "the caret the input method is told of is not after the preedit";
    EXPECT_EQ(composing, editorCaretOnScreen());
    ASSERT_NE(editor->CurrentSuggestionWindow(), nullptr);

    // A commit with the next preedit: typed on, the preedit after it.
    send(QStringLiteral("V"), QStringLiteral("A"));
    EXPECT_EQ(editor->Text(), U"x = PRIV");
    ASSERT_NE(editor->CurrentSuggestionWindow(), nullptr);
    EXPECT_EQ(list->count(), 1);
    const auto caretX = [this] {
        int x = 0;
        int y = 0;
        editor->XYAtCharPos(editor->CaretPos(), editor->CaretLine(), x, y);
        return x;
    };
    EXPECT_GT(editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), caretX()) << "no preedit after the commit";

    // Escape ends the pop-up: what it was composing no longer shows.
    keyInPopUp(Qt::Key_Escape, {});
    EXPECT_EQ(editor->CurrentSuggestionWindow(), nullptr);
    EXPECT_EQ(editor->Text(), U"x = PRIV");
    EXPECT_EQ(editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), caretX() - 1) << "a preedit is still shown";
}

// A line break committed in the pop-up is its Return, which takes the option chosen; a tab is text,
// which ends the choice and goes in; the rest goes into the control after either.
TEST_F(CodeEditorCompletionTest, ALineBreakCommittedInThePopUpChoosesAndATabGoesIntoTheText)
{
    const auto commit = [this](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(editor->CurrentSuggestionWindow()->optionList(), &event);
    };
    typed(U"x = PRI");
    editor->AutocompleteManual();
    ASSERT_NE(editor->CurrentSuggestionWindow(), nullptr);
    commit(QStringLiteral("\nz"));
    EXPECT_EQ(editor->Text(), U"x = PRINTz");
    EXPECT_EQ(editor->CurrentSuggestionWindow(), nullptr);

    typed(U"x = PRI");
    editor->AutocompleteManual();
    ASSERT_NE(editor->CurrentSuggestionWindow(), nullptr);
    commit(QStringLiteral("V\tz"));
    EXPECT_EQ(editor->Text(), U"x = PRIV\tz");
    EXPECT_EQ(editor->CurrentSuggestionWindow(), nullptr);
}
