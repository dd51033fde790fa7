#pragma once

#include "platform/Object.h"
#include "platform/Variant.h"

#include <QInputMethodEvent>
#include <QRect>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QTimer;

// The floating list of completion options under the caret. It talks to its opener only through
// synchronous messages whose type and sender are the pop-up itself; entry 1 is the kind:
//   1 closed without a choice, 2: whether the opener takes the focus back
//   2 asks for the options; the opener adds entry 3, its AutocompleteOptions (nil: none)
//   3 a key the pop-up hands on, 2: the key; the opener types it into its document
//   4 an option was chosen, 2: its text
// Exactly one closing message (1 or 4) is sent in a pop-up's life; 10 ms later it closes itself
// and is deleted, never from inside the handler that ended it.
class SuggestionWindow : public QWidget, public Object {
    Q_OBJECT

public:
    static constexpr int rowHeight = 14;

    explicit SuggestionWindow(QWidget* parent = nullptr);

    // The message type and sender of this pop-up's messages.
    Variant messageType() const { return Variant::reference(this); }

    // Asks for the options and, with some, shows them with its top-left corner at the screen
    // point x, y (moved up to end at the main screen's bottom). Without options it closes as a
    // cancel that gives the focus back.
    void show(int x, int y);

    QListWidget* optionList() const { return mOptionList; }
    QTimer* Timer1() const { return mTimer1; }

    // The main screen's geometry that placing and sizing use; tests set their own.
    static void setMainScreenForTest(std::optional<QRect> geometry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool optionList_CellClick(int row);
    bool optionList_KeyDown(const std::u32string& key);
    // What an input method committed in the list, typed on character by character; what it is
    // composing is shown at the opener's caret.
    void typeComposedText(const QInputMethodEvent& composed);
    // Hands the opener what is left of an input method's event: a rest of its commit, its preedit.
    void showPreedit(QInputMethodEvent& event);
    // Clears a preedit shown at the opener's caret.
    void dropPreedit();
    // The list takes input methods for the opener: it answers with the opener's caret and font.
    void answerInputMethod(QInputMethodQueryEvent& query) const;
    void optionList_LostFocus();
    void Timer1_Action();

    void cancel(bool refocus);
    void submit(const std::u32string& text);
    void loadSuggestions(const std::vector<std::u32string>& options);
    void StartTimer();
    // Sends a message of a kind with an optional entry 2; the same message after delivery.
    std::shared_ptr<class Message> send(int kind, std::optional<Variant> value = std::nullopt);
    // Sends the options request and loads the answer; false when there was none.
    bool requestAndLoadOptions();
    static QRect mainScreen();

    QListWidget* mOptionList = nullptr;
    QTimer* mTimer1 = nullptr;
    bool optionSubmitted = false;
    // A preedit of the list's is shown at the opener's caret.
    bool mPreeditShown = false;
    static inline std::optional<QRect> testScreen;
};
