// Fuzz target: decoding a file's bytes on open, and saving the text then opening it again. The
// input is the file. The encoding guess must honour the byte order marks, call ASCII only bytes
// below 128 and UTF-8 only bytes that follow its rules (surrogates let through), and tell
// UTF-16 only by zero bytes; for bytes without a zero it is fully determined. The text must be
// what decoders written here make of the bytes after the mark: UTF-16 and UTF-32 read whole, each
// unit that is no character (a lone surrogate, a value past U+10FFFF, a unit cut off at the end)
// one U+FFFD; UTF-8 by the letter of its rules, and where they reject the bytes, the Windows-1252
// reading of them, as for ASCII and the system's default.
//
// Then the text is saved as a document window saves (its DoFileSave: CodeEditor::Save in UTF-8,
// LF line endings, with the program's reader as the read-back), and the file decoded again must
// give the text with its CR and CR+LF made LF. The file holds that text's UTF-8, with a byte
// order mark in front only where the reader would misread the bytes without one.

#include "FuzzCheck.h"
#include "FuzzWidgetApplication.h"
#include "app/DocumentDecoding.h"
#include "app/MenuBar1.h"
#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "platform/Baton.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

using Encoding = EditorWin::TextEncoding;
using Bytes = std::span<const unsigned char>;

const char* nameOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf32BE:
        return "UTF-32BE";
    case Encoding::Utf32LE:
        return "UTF-32LE";
    case Encoding::Utf16BE:
        return "UTF-16BE";
    case Encoding::Utf16LE:
        return "UTF-16LE";
    case Encoding::Utf8:
        return "UTF-8";
    case Encoding::Ascii:
        return "ASCII";
    case Encoding::SystemDefault:
        return "the system's default";
    }
    return "?";
}

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// UTF-8 by the letter of its definition: the shortest form only, nothing past U+10FFFF, no
// sequence cut off, and encoded surrogates only when asked to let them through.
std::optional<std::u32string> strictUtf8(Bytes bytes, bool surrogatesAllowed)
{
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = bytes[i];
        int length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC0 && lead < 0xE0) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            length = 4;
            c = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (i + static_cast<std::size_t>(length) > bytes.size())
            return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = bytes[i + static_cast<std::size_t>(k)];
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[length] || c > 0x10FFFF || (isSurrogate(c) && !surrogatesAllowed))
            return std::nullopt;
        text += c;
        i += static_cast<std::size_t>(length);
    }
    return text;
}

char32_t unitAt(Bytes bytes, std::size_t at, int width, bool bigEndian)
{
    char32_t unit = 0;
    for (int k = 0; k < width; ++k)
        unit = (unit << 8) | bytes[at + static_cast<std::size_t>(bigEndian ? k : width - 1 - k)];
    return unit;
}

constexpr char32_t replacement = 0xFFFD;

std::u32string utf16(Bytes bytes, bool bigEndian)
{
    std::u32string text;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unitAt(bytes, i, 2, bigEndian);
        const char32_t next = i + 3 < bytes.size() ? unitAt(bytes, i + 2, 2, bigEndian) : 0;
        if (!isSurrogate(unit)) {
            text += unit;
        } else if (unit < 0xDC00 && next >= 0xDC00 && next <= 0xDFFF) {
            text += 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
            i += 2;
        } else {
            text += replacement;
        }
    }
    if (i < bytes.size())
        text += replacement;
    return text;
}

std::u32string utf32(Bytes bytes, bool bigEndian)
{
    std::u32string text;
    std::size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        const char32_t c = unitAt(bytes, i, 4, bigEndian);
        text += c > 0x10FFFF || isSurrogate(c) ? replacement : c;
    }
    if (i < bytes.size())
        text += replacement;
    return text;
}

// Windows-1252 as its code chart shows it, 0x80 to 0x9F in order; the five places the chart
// leaves empty hold the character of their own number.
constexpr std::u32string_view windows1252Chart =
    U"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";
static_assert(windows1252Chart.size() == 32);

std::u32string windows1252(Bytes bytes)
{
    std::u32string text;
    for (const unsigned char byte : bytes)
        text += byte >= 0x80 && byte <= 0x9F ? windows1252Chart[byte - 0x80] : char32_t(byte);
    return text;
}

std::string utf8(const std::u32string& text)
{
    std::string bytes;
    for (const char32_t c : text) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

std::u32string withLineFeeds(const std::u32string& text)
{
    std::u32string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'\r')
            result += text[i];
        else if (i + 1 == text.size() || text[i + 1] != U'\n')
            result += U'\n';
    }
    return result;
}

std::string hex(Bytes bytes)
{
    std::string text;
    char digits[4];
    for (std::size_t i = 0; i < bytes.size() && i < 64; ++i) {
        std::snprintf(digits, sizeof digits, "%02X ", bytes[i]);
        text += digits;
    }
    return bytes.size() > 64 ? text + "..." : text;
}

bool startsWith(Bytes bytes, std::initializer_list<unsigned char> mark)
{
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

// The mark the bytes start with and the encoding it names; UTF-32's marks begin like UTF-16's.
std::optional<std::pair<Encoding, std::size_t>> markOf(Bytes bytes)
{
    if (startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF}))
        return std::pair{Encoding::Utf32BE, std::size_t(4)};
    if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00}))
        return std::pair{Encoding::Utf32LE, std::size_t(4)};
    if (startsWith(bytes, {0xFE, 0xFF}))
        return std::pair{Encoding::Utf16BE, std::size_t(2)};
    if (startsWith(bytes, {0xFF, 0xFE}))
        return std::pair{Encoding::Utf16LE, std::size_t(2)};
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return std::pair{Encoding::Utf8, std::size_t(3)};
    return std::nullopt;
}

void checkGuess(Bytes bytes, Encoding guess)
{
    const auto mark = markOf(bytes);
    if (mark) {
        FUZZ_CHECK(guess == mark->first, "bytes " << hex(bytes) << " start with the mark of " << nameOf(mark->first)
                                                  << " but are taken for " << nameOf(guess));
        return;
    }
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](unsigned char c) { return c < 0x80; });
    const bool zero = std::find(bytes.begin(), bytes.end(), 0) != bytes.end();
    const bool followsRules = strictUtf8(bytes, true).has_value();
    const auto say = [&] { return "bytes " + hex(bytes) + " are taken for " + nameOf(guess); };
    switch (guess) {
    case Encoding::Utf32BE:
    case Encoding::Utf32LE:
        FUZZ_CHECK(false, say() << " without its mark");
        break;
    case Encoding::Utf16BE:
    case Encoding::Utf16LE:
        FUZZ_CHECK(zero, say() << " without a zero byte");
        break;
    case Encoding::Ascii:
        FUZZ_CHECK(ascii, say());
        break;
    case Encoding::Utf8:
        FUZZ_CHECK(!ascii && followsRules, say());
        break;
    case Encoding::SystemDefault:
        FUZZ_CHECK(!ascii && !followsRules, say());
        break;
    }
    if (!zero)
        FUZZ_CHECK(guess == (ascii ? Encoding::Ascii : followsRules ? Encoding::Utf8 : Encoding::SystemDefault), say());
}

std::u32string expectedText(Bytes bytes, Encoding guess)
{
    const auto mark = markOf(bytes);
    const Bytes body = mark && mark->first == guess ? bytes.subspan(mark->second) : bytes;
    std::optional<std::u32string> text;
    switch (guess) {
    case Encoding::Utf32BE:
    case Encoding::Utf32LE:
        return utf32(body, guess == Encoding::Utf32BE);
    case Encoding::Utf16BE:
    case Encoding::Utf16LE:
        return utf16(body, guess == Encoding::Utf16BE);
    case Encoding::Utf8:
        text = strictUtf8(body, false);
        break;
    case Encoding::Ascii:
    case Encoding::SystemDefault:
        break;
    }
    return text ? *text : windows1252(body);
}

// One document window for the process, as the program makes it: default preferences (no file
// read), no syntax definition to colour with; saving needs neither.
EditorWin* window = nullptr;

EditorWin& documentWindow()
{
    if (!window) {
        QuorvelModule::mPref = std::make_shared<PreferClass>();
        window = new EditorWin();
        // Gone before the statics made with it, as the program ends: the window, then the shared
        // menus, whose end reads the registry of Edit items.
        std::atexit([] {
            delete window;
            MenuBar1::Release();
        });
    }
    return *window;
}

QString savedFile()
{
    static QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder to save in\n");
        std::abort();
    }
    return folder.filePath(QStringLiteral("saved.bas"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureWidgetApplication();
    const QByteArrayView file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Bytes bytes(data, size);

    const Encoding guess = EditorWin::GuessEncoding(file);
    checkGuess(bytes, guess);
    const std::u32string text = DocumentDecoding::decode(file);
    const std::u32string expected = expectedText(bytes, guess);
    FUZZ_CHECK(text == expected, "bytes " << hex(bytes) << " taken for " << nameOf(guess) << " read as " << shown(text)
                                          << ", not as " << shown(expected));

    EditorWin& document = documentWindow();
    document.TestField()->setText(text);
    const QString path = savedFile();
    FUZZ_CHECK(document.DoFileSave(path), "the text " << shown(text) << " is not saved: "
                                                      << document.TestField()->SaveError().toStdString());
    QFile saved(path);
    FUZZ_CHECK(saved.open(QIODevice::ReadOnly), "the saved file cannot be read");
    const QByteArray written = saved.readAll();
    const Bytes writtenBytes(reinterpret_cast<const unsigned char*>(written.data()), std::size_t(written.size()));

    const std::u32string withLf = withLineFeeds(text);
    const std::u32string reopened = DocumentDecoding::decode(written);
    FUZZ_CHECK(reopened == withLf, "the text " << shown(text) << " is saved as " << hex(writtenBytes)
                                              << " and opens as " << shown(reopened));
    const std::string utf8Text = utf8(withLf);
    const QByteArray plain(utf8Text.data(), qsizetype(utf8Text.size()));
    const bool marked = written.size() == plain.size() + 3 && written.startsWith("\xEF\xBB\xBF");
    FUZZ_CHECK(written.sliced(marked ? 3 : 0) == plain,
               "the text " << shown(withLf) << " is saved as " << hex(writtenBytes) << ", not as its UTF-8");
    if (marked)
        FUZZ_CHECK(DocumentDecoding::decode(plain) != withLf,
                   "the text " << shown(withLf) << " gets a byte order mark it needs not");

    // The control's highlighter ends before the next input, its messages delivered: a thread left
    // waiting for the baton would also hang the process's end.
    CodeEditor& field = *document.TestField();
    Baton::waitUntil([&field] { return !field.HighLighterTaskBusy(); });
    QApplication::processEvents();
    return 0;
}
