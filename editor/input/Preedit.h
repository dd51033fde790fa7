#pragma once

#include <QTextCharFormat>
#include <optional>
#include <string>
#include <vector>

class QInputMethodEvent;

// What an input method is still composing: its text, where its cursor stands and the looks it
// gives the text's parts (a clause being converted marked apart from the rest, say), all counted
// in characters. It is no part of the document; the control only shows it at the caret.
class Preedit {
public:
    // A stretch of the text in one look; none where the input method gave the stretch no look of
    // its own.
    struct Part {
        int start = 0;
        int length = 0;
        std::optional<QTextCharFormat> format;

        bool operator==(const Part&) const = default;
    };

    Preedit() = default;
    // Where the input method says nothing of its cursor, the cursor stands after the text.
    Preedit(std::u32string text, int cursor, const std::vector<Part>& formats = {});
    // The preedit of an input-method event; where the event's formats overlap, the later one holds.
    static Preedit fromEvent(const QInputMethodEvent& event);

    const std::u32string& text() const { return mText; }
    bool empty() const { return mText.empty(); }
    int length() const { return static_cast<int>(mText.size()); }
    int cursor() const { return mCursor; }
    // The whole text from its start in parts, each as long as it can be in one look.
    const std::vector<Part>& parts() const { return mParts; }

    bool operator==(const Preedit& other) const;

private:
    std::u32string mText;
    int mCursor = 0;
    // Made once from the formats given: every paint draws them.
    std::vector<Part> mParts;
};
