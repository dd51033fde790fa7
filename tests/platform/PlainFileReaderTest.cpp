// Reading a file whole: a plain file's bytes up to its length, through its links; one longer than
// the caller takes refused by its length, unread, however long; a FIFO, an endless device, a
// folder refused at once in the same words, and left as they were; a missing file with the
// system's reason. Each read is under a watchdog, so a read that waits or runs on ends the run
// instead of hanging it.

#include "platform/PlainFileReader.h"
#include "tests/platform/LargeFiles.h"
#include "tests/platform/NotPlainFiles.h"
#include "tests/platform/Watchdog.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

class PlainFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QString plain(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return file.fileName();
    }

    QString fifo(const char* name) const
    {
        EXPECT_TRUE(NotPlainFiles::makeFifo(path(name)));
        return path(name);
    }

    QString link(const char* name, const QString& target) const
    {
        EXPECT_TRUE(QFile::link(target, path(name)));
        return path(name);
    }

    QTemporaryDir folder;
};

TEST_F(PlainFileReaderTest, APlainFileIsReadThroughItsLinksUpToItsLengthAnythingElseIsRefused)
{
    const QByteArray text = QByteArrayLiteral("Print \"a\"\n\0x\xFF");
    ASSERT_EQ(text.size(), 13);
    const QString file = plain("a.bas", text);
    const struct {
        const char* what;
        QString path;
        qint64 largest;
        std::optional<QByteArray> bytes;
        QString reason;
    } cases[]{
        {"a plain file, whole", file, PlainFileReader::unbounded, text, {}},
        {"a plain file as long as is taken", file, 13, text, {}},
        {"a plain file a byte longer than is taken", file, 12, std::nullopt,
         "It is 13 bytes; at most 12 bytes can be opened"},
        {"more taken than the file holds", file, text.size() + 100, text, {}},
        {"an empty file", plain("empty.bas", {}), PlainFileReader::unbounded, QByteArray(), {}},
        {"a link to a plain file, followed", link("link.bas", file), PlainFileReader::unbounded, text, {}},
        // The system tells the file's length as 0: a read to the end would find text there.
        {"a file that says it is empty", QStringLiteral("/proc/self/status"), PlainFileReader::unbounded, QByteArray(), {}},
        {"a FIFO", fifo("pipe.bas"), PlainFileReader::unbounded, std::nullopt, "Not a plain file"},
        {"a link to an endless device", link("zero.bas", NotPlainFiles::endlessDevice), PlainFileReader::unbounded,
         std::nullopt, "Not a plain file"},
        {"a link to a FIFO", link("pipelink.bas", path("pipe.bas")), 10, std::nullopt, "Not a plain file"},
        {"a folder", folder.path(), PlainFileReader::unbounded, std::nullopt, "Not a plain file"},
        {"a missing file", path("missing.bas"), PlainFileReader::unbounded, std::nullopt, "No such file or directory"},
        {"a link that leads nowhere", link("dangling.bas", path("missing.bas")), PlainFileReader::unbounded,
         std::nullopt, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString reason;
        std::optional<QByteArray> bytes;
        {
            const Watchdog watchdog(std::string("reading ") + c.what);
            bytes = PlainFileReader::read(c.path, c.largest, &reason);
        }
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_TRUE(NotPlainFiles::isFifo(path("pipe.bas")));
    EXPECT_TRUE(NotPlainFiles::isLinkToEndlessDevice(path("zero.bas")));
}

// Sparse files of any length: refused by the length the file tells, before a byte of it is read or
// room is made for it, with both lengths in the reason; a file so little past what is taken that
// both would read the same is told in bytes.
TEST_F(PlainFileReaderTest, AFileLongerThanIsTakenIsRefusedByItsLengthWithoutAByteRead)
{
    const LargeFiles::EnglishNumbers english;
    const struct {
        const char* what;
        qint64 length;
        qint64 largest;
        QString reason;
    } cases[]{
        {"100 GiB where 2.11 GB are taken", qint64(100) << 30, 2'114'445'376,
         "It is 107.37 GB; at most 2.11 GB can be opened"},
        {"a byte past 2 GB", 2'000'000'001, 2'000'000'000,
         "It is 2,000,000,001 bytes; at most 2,000,000,000 bytes can be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("long.bas");
        ASSERT_TRUE(LargeFiles::makeSparse(file, c.length, "Print 1\n"));
        const std::optional<qint64> before = LargeFiles::bytesRead();
        QString reason;
        EXPECT_EQ(PlainFileReader::read(file, c.largest, &reason), std::nullopt);
        EXPECT_EQ(reason, c.reason);
        if (before) {
            EXPECT_LT(*LargeFiles::bytesRead() - *before, 1 << 20) << "the file was read";
        }
        EXPECT_EQ(QFileInfo(file).size(), c.length);
    }
}

TEST_F(PlainFileReaderTest, AFifoWithAWriterIsRefusedAndKeepsWhatWasWrittenToIt)
{
    const QString name = fifo("pipe.bas");
    // Both ends held here: the writer's bytes wait in the FIFO for a reader.
    const int held = ::open(QFile::encodeName(name).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::write(held, "abc", 3), 3);
    QString reason;
    {
        const Watchdog watchdog("reading a FIFO that holds bytes");
        EXPECT_FALSE(PlainFileReader::read(name, PlainFileReader::unbounded, &reason));
    }
    EXPECT_EQ(reason, "Not a plain file");
    char left[8] = {};
    EXPECT_EQ(::read(held, left, sizeof left), 3);
    EXPECT_STREQ(left, "abc");
    ::close(held);
}

} // namespace
