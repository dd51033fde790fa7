// Times the save of a generated vuveZIZED program of some megabytes (AtomicFile::write, as a
// document's save ends) in each folder given, each of which may be on a file system of its own (a
// loop-mounted ext4, XFS or btrfs, a tmpfs, an overlay): a new file, a file of one link (replaced
// by a new file), and a file of two links, written in place, once with a longer text (a line typed
// at the start) and once with a text of the same length changed throughout. Each save is timed
// several times; the median and the fastest are printed, with the way the save went (a new inode
// or the same one). Every save flushes to the disk, so the figures are the disk's as much as the
// program's. Asserts nothing.
//
// Usage: bench_save [megabytes] [repeats] [folder...]   (defaults 50, 5, a temporary folder)
#include "bench/Figures.h"
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A program of Subs, each of whose Print lines holds the variant: two variants differ in every Sub,
// at the same places, and have the same length.
QByteArray generateProgram(qsizetype bytes, char variant)
{
    QByteArray text;
    text.reserve(bytes + 128);
    for (int part = 0; text.size() < bytes; ++part) {
        char sub[128];
        const int length = std::snprintf(sub, sizeof sub,
                                         "Sub Step%d(x As Integer)\n  Dim r As Integer = %d\n  For i = 1 To x\n"
                                         "    Print \"step %c\"; i\n  Next\nEnd Sub\n",
                                         part, part, variant);
        text.append(sub, length);
    }
    text.truncate(bytes);
    return text;
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    file.close();
    ::sync();
}

ino_t inodeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Times saves of text to path, each after prepare() has set the file up again.
template <typename Prepare>
void timeSaves(const std::string& label, int repeats, const QString& path, const QByteArray& text, Prepare prepare)
{
    std::vector<double> times;
    bool sameInode = true;
    QString failure;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        prepare();
        const ino_t before = inodeOf(path);
        QString error;
        const Clock::time_point start = Clock::now();
        const bool saved = AtomicFile::write(path, text, &error);
        times.push_back(millisecondsSince(start));
        if (!saved)
            failure = error;
        sameInode = sameInode && before != 0 && inodeOf(path) == before;
    }
    figure((label + ", median").c_str(), percentile(times, 0.5), "ms");
    figure((label + ", fastest").c_str(), percentile(times, 0), "ms");
    std::printf("%s: %s%s\n", label.c_str(), sameInode ? "written in place" : "a new file",
                failure.isEmpty() ? "" : qPrintable(QStringLiteral(", FAILED: ") + failure));
}

void benchmarkFolder(const QString& folder, qsizetype bytes, int repeats)
{
    struct statfs system {};
    ::statfs(QFile::encodeName(folder).constData(), &system);
    std::printf("folder %s (file system type 0x%lx)\n", qPrintable(folder), static_cast<unsigned long>(system.f_type));
    const QByteArray old = generateProgram(bytes, 'a');
    const QByteArray longer = "Print \"a line typed at the start\"\n" + old;
    const QByteArray sameLength = generateProgram(bytes, 'b');
    const QString path = folder + QStringLiteral("/saved.bas");
    const QString otherName = folder + QStringLiteral("/other.bas");
    const auto removeBoth = [&] {
        QFile::remove(path);
        QFile::remove(otherName);
    };
    const std::string prefix = std::to_string(bytes / (1024 * 1024)) + " MiB ";

    removeBoth();
    timeSaves(prefix + "new file", repeats, path, old, [&] {
        removeBoth();
        ::sync();
    });
    timeSaves(prefix + "one link, replaced", repeats, path, longer, [&] {
        removeBoth();
        writeFile(path, old);
    });
    const auto twoLinks = [&] {
        removeBoth();
        writeFile(path, old);
        ::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData());
    };
    timeSaves(prefix + "two links, a longer text", repeats, path, longer, twoLinks);
    timeSaves(prefix + "two links, the same length changed throughout", repeats, path, sameLength, twoLinks);
    removeBoth();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype megabytes = arguments.size() > 1 ? arguments[1].toLongLong() : 50;
    const int repeats = arguments.size() > 2 ? arguments[2].toInt() : 5;
    QTemporaryDir temporary;
    QStringList folders = arguments.mid(3);
    if (folders.isEmpty())
        folders << temporary.path();
    for (const QString& folder : folders)
        benchmarkFolder(folder, megabytes * 1024 * 1024, repeats);
    return EXIT_SUCCESS;
}
