// The encoding of a file's bytes. For now: well-formed UTF-8 (plain ASCII included) is UTF-8,
// anything else Latin-1, one character per byte, so that nothing is lost.
#include "docwindow/EditorWin.h"

namespace {
bool isContinuation(unsigned char c)
{
    return c >= 0x80 && c <= 0xBF;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no cut-off sequence.
bool isWellFormedUtf8(const QByteArray& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        int continuations = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead <= 0x7F) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            continuations = 1;
        } else if (lead == 0xE0) {
            continuations = 2;
            low = 0xA0;
        } else if (lead == 0xED) {
            continuations = 2;
            high = 0x9F;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            continuations = 2;
        } else if (lead == 0xF0) {
            continuations = 3;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            continuations = 3;
        } else if (lead == 0xF4) {
            continuations = 3;
            high = 0x8F;
        } else {
            return false;
        }
        if (length - i - 1 < continuations)
            return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (int k = 2; k <= continuations; ++k)
            if (!isContinuation(bytes[i + k]))
                return false;
        i += 1 + continuations;
    }
    return true;
}
} // namespace

QStringConverter::Encoding EditorWin::GuessEncoding(const QByteArray& text, bool& swapped)
{
    swapped = false;
    return isWellFormedUtf8(text) ? QStringConverter::Utf8 : QStringConverter::Latin1;
}
