// Finding a literal text and saving the document: the two services the find window and the
// document window use.
#include "editor/view/CodeEditor.h"

#include "platform/AtomicFile.h"
#include "platform/Beep.h"
#include "platform/LfUtf8Encoder.h"
#include "platform/RegexSearch.h"
#include "platform/TextConvert.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <exception>
#include <new>

namespace {

// Told when memory runs short for the bytes or the saved text, as an open says it for a file, and as
// the write says it where memory runs short there.
const QString notEnoughMemory = QString::fromLatin1(AtomicFile::notEnoughMemory);

// The bytes of text in an encoding other than UTF-8; nullopt when a character has no form in it.
std::optional<QByteArray> encoded(const std::u32string& text, QStringConverter::Encoding encoding)
{
    // No byte order mark: the file holds the text and nothing else.
    const QString unicode = TextConvert::toQString(text);
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(unicode);
    // Some encoders put a substitute in silently for a character they cannot write: only a
    // text that reads back as it was is written.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QString readBack = decoder.decode(bytes);
    if (encoder.hasError() || decoder.hasError() || readBack != unicode)
        return std::nullopt;
    return bytes;
}

// Whether readBack is the text of the pieces with every line ending as one LF, compared where the
// text lies.
bool isWithUnixLineEndings(std::u32string_view readBack, const std::array<std::u32string_view, 2>& pieces)
{
    std::size_t at = 0;
    bool afterCr = false;
    for (const std::u32string_view piece : pieces) {
        for (const char32_t c : piece) {
            if (afterCr && c == U'\n') {
                afterCr = false;
                continue;
            }
            afterCr = c == U'\r';
            if (at == readBack.size() || readBack[at++] != (afterCr ? U'\n' : c))
                return false;
        }
    }
    return at == readBack.size();
}

// Puts a byte order mark before UTF-8 that would be read back as another text than the storage's
// (with LF line endings), when the mark makes it read right. Only a text that starts with U+FEFF
// (taken for a mark) or holds U+0000 (zero bytes taken for UTF-16) can be misread: every other
// text's bytes stay as they are, and cost no reading.
void markWhereMisread(QByteArray& bytes, bool holdsZero, const GapBuffer& storage,
                      const CodeEditor::ReadBack& readBack)
{
    if (!storage.holdsAt(0, U"\uFEFF") && !holdsZero)
        return;
    if (isWithUnixLineEndings(readBack(bytes), storage.pieces()))
        return;
    const QByteArray marked = QByteArrayLiteral("\xEF\xBB\xBF") + bytes;
    if (isWithUnixLineEndings(readBack(marked), storage.pieces()))
        bytes = marked;
}

// The bytes a save writes of the storage's text; nullopt when a character has no form in the
// encoding. UTF-8, the encoding of every document window's save, is made from the storage in one
// pass, without a copy of the text.
std::optional<QByteArray> savedBytes(const GapBuffer& storage, std::optional<QStringConverter::Encoding> encoding,
                                     const CodeEditor::ReadBack& readBack)
{
    if (encoding && *encoding != QStringConverter::Utf8)
        return encoded(LfUtf8Encoder::withUnixLineEndings(storage.getText(0, storage.Length())), *encoding);
    LfUtf8Encoder encoder(static_cast<std::size_t>(storage.Length()));
    for (const std::u32string_view piece : storage.pieces())
        encoder.append(piece);
    const bool holdsZero = encoder.sawZero();
    QByteArray bytes = encoder.take();
    if (readBack)
        markWhereMisread(bytes, holdsZero, storage, readBack);
    return bytes;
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
                      std::optional<QStringConverter::Encoding> encoding, const ReadBack& readBack,
                      std::u32string* savedText)
{
    mSaveError.clear();
    mSaveChangedFile = false;
    if (path.isEmpty()) {
        mSaveError = QStringLiteral("No file was named.");
        return false;
    }
    const std::shared_ptr<GapBuffer> storage = TextStorage();
    std::optional<QByteArray> bytes;
    // A saved text without room for the present one is copied anew before anything is written, so
    // that memory that runs short for it leaves the file as it was, as for the bytes.
    std::optional<std::u32string> newSavedText;
    try {
        bytes = savedBytes(*storage, encoding, readBack);
        if (bytes && savedText && savedText->capacity() < static_cast<std::size_t>(storage->Length()))
            newSavedText = storage->baselineCopy();
    } catch (const std::bad_alloc&) {
        mSaveError = notEnoughMemory;
        return false;
    }
    if (!bytes) {
        mSaveError = QStringLiteral("The text holds characters that the chosen encoding cannot write.");
        return false;
    }
    AtomicFile::Ending ending = AtomicFile::Ending::Written;
    if (!AtomicFile::write(path, *bytes, &mSaveError, &ending)) {
        mSaveChangedFile = ending == AtomicFile::Ending::PartlyWritten || ending == AtomicFile::Ending::NotFlushed;
        return false;
    }
    if (newSavedText) {
        *savedText = std::move(*newSavedText);
        storage->markBaseline();
    } else if (savedText) {
        storage->updateBaseline(*savedText);
    }
    ResetUndoDirtyFlag();
    ClearDirtyLines();
    return true;
}
