#include "platform/KeyText.h"

#include "platform/TextConvert.h"

#include <QChar>
#include <QKeyEvent>

namespace {
// Qt's codes for keys that are no characters start here.
constexpr int firstSpecialQtKey = 0x01000000;

bool isControlCharacter(char32_t c)
{
    return c < 0x20 || c == 0x7F;
}

// The key characters of the keys that have one, whatever modifiers are held; 0 for the others.
char32_t namedKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace: return KeyText::backspace;
    case Qt::Key_Delete: return KeyText::forwardDelete;
    case Qt::Key_Left: return KeyText::left;
    case Qt::Key_Right: return KeyText::right;
    case Qt::Key_Up: return KeyText::up;
    case Qt::Key_Down: return KeyText::down;
    case Qt::Key_PageUp: return KeyText::pageUp;
    case Qt::Key_PageDown: return KeyText::pageDown;
    case Qt::Key_Home: return KeyText::home;
    case Qt::Key_End: return KeyText::end;
    case Qt::Key_Enter: return KeyText::enter;
    case Qt::Key_Return: return KeyText::returnKey;
    case Qt::Key_Escape: return KeyText::escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return KeyText::tab;
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return KeyText::functionKey;
    return 0;
}

// The character printed on the key; Qt names letters by their capitals.
std::u32string fromQtKey(int key, bool shift)
{
    if (key <= 0 || key >= firstSpecialQtKey || isControlCharacter(static_cast<char32_t>(key)))
        return {};
    auto c = static_cast<char32_t>(key);
    if (!shift && QChar::isUpper(c))
        c = QChar::toLower(c);
    return std::u32string(1, c);
}
} // namespace

std::u32string KeyText::fromEvent(const QKeyEvent& event)
{
    if (const char32_t named = namedKey(event.key()))
        return std::u32string(1, named);
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return fromQtKey(event.key(), modifiers.testFlag(Qt::ShiftModifier));
    const std::u32string text = TextConvert::toU32(event.text());
    if (text.empty() || isControlCharacter(text[0]))
        return {};
    return text;
}

std::vector<std::u32string> KeyText::fromComposedText(const QString& text)
{
    std::vector<std::u32string> keys;
    const std::u32string characters = TextConvert::toU32(text);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        if (c == U'\r' || c == U'\n') {
            // A phrase, a snippet or dictation breaks its lines in any of the three ways: each break
            // is one Return, a CR+LF too.
            if (c == U'\r' && i + 1 < characters.size() && characters[i + 1] == U'\n')
                ++i;
            keys.emplace_back(1, returnKey);
        } else if (c == U'\t' || !isControlCharacter(c)) {
            keys.emplace_back(1, c);
        }
    }
    return keys;
}
