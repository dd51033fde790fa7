#pragma once

#include <QByteArray>
#include <QString>

#include <limits>
#include <optional>

// Reads a file whole as the user's files are read (a document, the preferences, the syntax
// definition): only a plain file, so that no read waits for a writer that never comes or runs on
// without end. A FIFO, a device, a socket or a folder is refused at once and left as it is. The
// name is followed through its links as an open follows them. What decides is the file that was
// opened, not the name, so a name changed in between slips nothing past; the open does not wait,
// so even then a FIFO cannot hold it. A plain file is read no further than the length it had when
// it was opened, however it grows meanwhile, and one longer than the caller takes is refused by
// that length before a byte of it is read or room is made for it. Any thread; nothing shared.
class PlainFileReader {
public:
    // The reason given for a file that is not a plain file; a save refuses such a file in the
    // same words.
    static constexpr char notPlainFile[] = "Not a plain file";
    static constexpr qint64 unbounded = std::numeric_limits<qint64>::max();

    // The file's bytes, when it holds no more than largest of them. Nothing when it cannot be read;
    // reason (when given) then says why, without the path: the system's reason, notPlainFile, or
    // for a longer file its length and largest, in the units a user reads them in ("It is 3.22 GB;
    // at most 2.11 GB can be opened").
    static std::optional<QByteArray> read(const QString& path, qint64 largest = unbounded, QString* reason = nullptr);
};
