// Finding a literal text and saving the document: the two services the find window and the
// document window use.
#include "editor/view/CodeEditor.h"

#include "platform/AtomicFile.h"
#include "platform/Beep.h"
#include "platform/RegexSearch.h"
#include "platform/TextConvert.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <exception>

namespace {

// Every line ending (CR, LF or CR+LF) as one LF.
std::u32string withUnixLineEndings(const std::u32string& text)
{
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r') {
            result += U'\n';
            if (i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The bytes of text in an encoding; nullopt when a character has no form in it.
std::optional<QByteArray> encoded(const std::u32string& text, std::optional<QStringConverter::Encoding> encoding)
{
    if (!encoding || *encoding == QStringConverter::Utf8) {
        const std::string utf8 = TextConvert::toUtf8(text);
        return QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
    // No byte order mark: the file holds the text and nothing else.
    const QString unicode = TextConvert::toQString(text);
    QStringEncoder encoder(*encoding, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(unicode);
    // Some encoders put a substitute in silently for a character they cannot write: only a
    // text that reads back as it was is written.
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
    const QString readBack = decoder.decode(bytes);
    if (encoder.hasError() || decoder.hasError() || readBack != unicode)
        return std::nullopt;
    return bytes;
}

// Puts a byte order mark before UTF-8 that would be read back as another text, when the mark
// makes it read right. Only a text that starts with U+FEFF (taken for a mark) or holds U+0000
// (zero bytes taken for UTF-16) can be misread: every other text's bytes stay as they are, and
// cost no reading.
void markWhereMisread(QByteArray& bytes, const std::u32string& text, const CodeEditor::ReadBack& readBack)
{
    if (!text.starts_with(U'\uFEFF') && text.find(U'\0') == std::u32string::npos)
        return;
    if (readBack(bytes) == text)
        return;
    const QByteArray marked = QByteArrayLiteral("\xEF\xBB\xBF") + bytes;
    if (readBack(marked) == text)
        bytes = marked;
}

} // namespace

int CodeEditor::Find(const std::u32string& what, bool ignoreCase, bool wrapAround, bool redraw, int start)
{
    if (what.empty())
        return -1;
    try {
        if (start < 0)
            start = SelStart() + SelLength();
        const std::shared_ptr<GapBuffer> storage = TextStorage();
        start = std::min(start, storage->Length());

        RegexSearch search(RegexSearch::literalPattern(what));
        search.setCaseSensitive(!ignoreCase);
        // The view stays valid: nothing changes the text until the match is read. It begins where
        // the gap then stands, so finding the next hit after a replacement moves next to no text:
        // one character before start, since a line break of the term takes an LF only where no CR
        // stands before it. With that character in view, the search from start finds what it
        // would in the whole text, even from a start a caller gives between a CR and its LF: no hit
        // begins there.
        const int viewStart = std::max(start - 1, 0);
        const std::optional<RegexMatch> match =
            search.searchView(storage->contiguousTextFrom(viewStart), start - viewStart);
        if (!match) {
            if (!wrapAround)
                return -1;
            Beep::beep();
            return Find(what, ignoreCase, false, redraw, 0);
        }
        const int offset = viewStart + match->start();
        const int length = match->length();

        RevealRange(offset, length);
        changeSelection(offset, length, false);
        if (redraw)
            Redraw(false);
        return SelStart();
    } catch (const std::exception&) {
        return -1;
    }
}

bool CodeEditor::Save(const QString& path, const QString& /*fileType*/,
                      std::optional<QStringConverter::Encoding> encoding, const ReadBack& readBack)
{
    mSaveError.clear();
    if (path.isEmpty()) {
        mSaveError = QStringLiteral("No file was named.");
        return false;
    }
    const std::u32string text = withUnixLineEndings(Text());
    std::optional<QByteArray> bytes = encoded(text, encoding);
    if (!bytes) {
        mSaveError = QStringLiteral("The text holds characters that the chosen encoding cannot write.");
        return false;
    }
    if (readBack && (!encoding || *encoding == QStringConverter::Utf8))
        markWhereMisread(*bytes, text, readBack);
    if (!AtomicFile::write(path, *bytes, &mSaveError))
        return false;
    ResetUndoDirtyFlag();
    ClearDirtyLines();
    return true;
}
