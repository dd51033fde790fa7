// Completion: the owner's options for the word at the caret, offered as a grey trailing
// suggestion at a line's end or in the pop-up list, and the chosen option written into the text.
#include "editor/view/CodeEditor.h"

#include "editor/input/AutocompleteOptions.h"
#include "editor/input/SuggestionWindow.h"
#include "textmodel/EditorGlobals.h"
#include "textmodel/LineManager.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/TextLine.h"
#include "textmodel/TextSegment.h"

#include <algorithm>

namespace {
// The codes a pop-up puts in Info(1) of its messages; the numbers in the notes beside them are the
// Info slots that carry the argument or take the answer.
enum SuggestionMessage : int {
    SuggestionCancelled = 1, // 2: take the focus back
    OptionsRequest = 2,      // answered in 3
    KeyHandedOn = 3,         // 2: the key
    OptionChosen = 4,        // 2: the option
};

// Standing alone as the trailing suggestion, it means that there are several options but no
// further letters they share.
const std::u32string ellipsis = U"\u2026";

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n';
}

// The backward search gives the place after the last non-blank, so " ab " yields positions 1 to 3.
// For blank text the two ends cross, and the comparison turns that into an empty result.
std::u32string trimmed(const std::u32string& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    return first < last ? std::u32string(first, last) : std::u32string();
}
} // namespace

SuggestionWindow* CodeEditor::CurrentSuggestionWindow() const
{
    return currentSuggestionWindow.data();
}

// Drops the earlier answer first, so every refusal below leaves no options behind; AutocompleteEOL
// relies on that and ignores the result.
bool CodeEditor::fetchAutocompleteOptions()
{
    mCurrentAutocompleteOptions.reset();
    const TextSegment word = CurrentWord();
    // With the caret before the word's first character, nothing has been typed that could be
    // completed.
    if (word.Length() == 0 || CaretPos() == word.Offset())
        return false;
    const std::u32string prefix = trimmed(Text(word.Offset(), word.Length()));
    if (prefix.empty() || prefix == U".")
        return false;
    std::shared_ptr<AutocompleteOptions> answer = raiseEvent(events.AutocompleteOptionsForPrefix, prefix);
    if (!answer || answer->Options.empty())
        return false;
    answer->Prefix = prefix;
    // Only the part after the last dot is completed: "foo.ba" gives "ba", and "foo." gives an
    // empty component, which every option continues.
    const std::size_t lastDot = prefix.rfind(U'.');
    answer->CurrentPathComponent = lastDot == std::u32string::npos ? prefix : prefix.substr(lastDot + 1);
    mCurrentAutocompleteOptions = std::move(answer);
    return true;
}

void CodeEditor::AutocompleteEOL()
{
    fetchAutocompleteOptions();
    const std::shared_ptr<AutocompleteOptions> options = CurrentAutocompleteOptions();
    if (!options)
        return;
    const std::u32string& component = options->CurrentPathComponent;
    // Several options suggest only what they share: with "pr" typed and "print" common to all,
    // "int" and the ellipsis are shown. OptionForTrailingSuggestion keeps the text without the
    // ellipsis, since that is what gets inserted.
    if (options->Options.size() > 1) {
        const std::u32string& common = options->LongestCommonPrefix;
        OptionForTrailingSuggestion = common;
        trailingSuggestion = (common.size() > component.size() ? common.substr(component.size()) : U"") + ellipsis;
    } else {
        const std::u32string& option = options->Options.front();
        OptionForTrailingSuggestion = option;
        // The limit matters because substr throws when its start lies beyond the string's end.
        trailingSuggestion = option.substr(std::min<std::size_t>(
            option.size(), static_cast<std::size_t>(EditorGlobals::LongestCommonPrefixIndex(option, component))));
    }
}

void CodeEditor::AutocompleteManual()
{
    if (CurrentWord().Length() == 0)
        return;
    // A suggestion that shows letters is accepted at once; a lone ellipsis has nothing to insert
    // and goes on to the list.
    if (!trailingSuggestion.empty() && trailingSuggestion != ellipsis) {
        AutocompleteOptionSelected(OptionForTrailingSuggestion);
        return;
    }
    if (!fetchAutocompleteOptions())
        return;

    int x = 0;
    int y = 0;
    XYAtCharPos(CaretPos(), CaretLine(), x, y);
    int fieldX = 0;
    int fieldY = 0;
    getFieldXY(fieldX, fieldY);
    x += fieldX;
    y += fieldY;
    // The owner gets copies to alter, which count only if it answers true.
    int offeredX = x;
    int offeredY = y;
    if (raiseEvent(events.ShouldDisplaySuggestionWindowAtPos, offeredX, offeredY)) {
        x = offeredX;
        y = offeredY;
    }

    // A pop-up still open is no longer this control's: its messages go nowhere.
    forgetSuggestionWindow();
    auto* window = new SuggestionWindow(this);
    // Made current and registered before it is shown: receiveSuggestionMessage turns away any
    // sender but the current window, so a request made while opening would otherwise get no
    // answer.
    currentSuggestionWindow = window;
    MessageCenter::registerForMessage(this, window->messageType());
    window->show(x, y);
}

void CodeEditor::AutocompleteOptionSelected(const std::u32string& option)
{
    const std::shared_ptr<AutocompleteOptions> options = CurrentAutocompleteOptions();
    // Without options the component is empty, so the whole option goes in at the caret.
    const std::u32string component = options ? options->CurrentPathComponent : std::u32string();
    if (!option.empty()) {
        if (SelLength() > 0) {
            setSelText(option);
        } else if (AutocompleteAppliesStandardCase) {
            // The typed letters are replaced too, so that the option's own case wins: with "pri"
            // before caret 10, three characters from 7 become "Print". The limit keeps the start
            // from falling below 0.
            const int length = std::min(static_cast<int>(component.size()), CaretPos());
            private_replace(CaretPos() - length, length, option, true, -1, false, false);
        } else {
            // Here the typed letters stay as they are and only the rest is added: "nt" for "print"
            // after "pri".
            const auto shared = static_cast<std::size_t>(EditorGlobals::LongestCommonPrefixIndex(option, component));
            setSelText(option.substr(std::min(shared, option.size())));
        }
    }
    forgetSuggestionWindow();

    // Done after the insertion, because the option may itself have made the caret's line the end
    // of a block.
    if (AutoIndentNewLines && !IndentVisually()) {
        indentUpTo(CaretLine());
        if (const LineManager::LinePtr line = lines()->getLine(CaretLine()); line && line->isBlockEnd()) {
            std::optional<std::u32string> state;
            if (private_indentline(CaretLine(), false, state))
                InvalidateLine(CaretLine());
        }
    }
    takeFocusBack();
    Redraw(false);
}

void CodeEditor::AutocompleteCancelled(bool refocus)
{
    if (refocus)
        takeFocusBack();
    forgetSuggestionWindow();
}

void CodeEditor::takeFocusBack()
{
    // The pop-up is a window of its own: the keys come back to the control's window at once, before
    // the pop-up goes, so that no moment passes with no window having them. An input method ends
    // what it was composing there, and hands it to whoever has the keys.
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

// Ends the connection without closing or deleting the window. A second call, or one after the
// window has gone, finds a null pointer and unregisters nothing.
void CodeEditor::forgetSuggestionWindow()
{
    if (currentSuggestionWindow)
        MessageCenter::unregisterForMessage(this, currentSuggestionWindow->messageType());
    currentSuggestionWindow = nullptr;
}

// False means the message did not come from the current pop-up; an unknown code from that pop-up
// still counts as handled.
bool CodeEditor::receiveSuggestionMessage(Message& message)
{
    if (!currentSuggestionWindow || message.Sender() != static_cast<Object*>(currentSuggestionWindow.data()))
        return false;
    switch (message.Info(1).toInteger()) {
    case SuggestionCancelled:
        AutocompleteCancelled(message.Info(2).toBoolean());
        break;
    case OptionsRequest:
        // The answer travels back in the message itself; with no options the slot holds an empty
        // Variant.
        message.AddInfo(3, mCurrentAutocompleteOptions ? Variant::keep(mCurrentAutocompleteOptions) : Variant());
        break;
    case KeyHandedOn:
        HandleKeyDown(message.Info(2).toString());
        break;
    case OptionChosen:
        AutocompleteOptionSelected(message.Info(2).toString());
        break;
    default:
        break;
    }
    return true;
}
