#include "tests/platform/RestrictedRun.h"

#include "tests/platform/TestTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <linux/btrfs.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* restrictionVariable = "QUORVEL_RESTRICTED";
constexpr const char* valuePrefix = "QUORVEL_RESTRICTED_VALUE_";
constexpr const char* howMark = "restricted run: ";
constexpr int smallDiskBytes = 64 * 1024;
// Somewhat more than the smallest btrfs and XFS their tools make with their defaults.
constexpr off_t btrfsBytes = 128 * 1024 * 1024;
constexpr off_t xfsBytes = 320 * 1024 * 1024;
constexpr off_t ext4Bytes = 32 * 1024 * 1024;
constexpr off_t fatBytes = 32 * 1024 * 1024;
constexpr int waitMs = TestTime::scaled(120000);
constexpr uid_t nobody = 65534;

bool writeFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// A mount namespace of this process's own, in which mounts stay its own (a user namespace too
// when that is what the kernel lets an unprivileged process have). The process must not have
// started a thread yet.
bool ownMounts()
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        writeFile("/proc/self/setgroups", "deny");
        writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A small tmpfs over folder.
bool mountSmallTmpfs(const QString& folder)
{
    const std::string options = "size=" + std::to_string(smallDiskBytes);
    return ownMounts() && mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.c_str()) == 0;
}

// One file bound over another, as a container is handed a file of its host's.
bool bindFile(const QString& from, const QString& onto)
{
    return ownMounts()
        && mount(QFile::encodeName(from).constData(), QFile::encodeName(onto).constData(), nullptr, MS_BIND, nullptr) == 0;
}

// The folder as a read-only mount: a bind of itself, made read-only. A mount in a user namespace
// keeps the flags its first mount was given.
bool bindReadOnly(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct statvfs status {};
    if (!ownMounts() || statvfs(path.constData(), &status) != 0
        || mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    for (const auto& [kept, flag] : {std::pair{ST_NOSUID, MS_NOSUID}, {ST_NODEV, MS_NODEV}, {ST_NOEXEC, MS_NOEXEC}}) {
        if (status.f_flag & kept)
            flags |= flag;
    }
    return mount(nullptr, path.constData(), nullptr, flags, nullptr) == 0;
}

// Starts a program (this process has started no thread yet); its process, or 0 where it could not
// be started.
pid_t startProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    return posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? child : 0;
}

// Runs a program to its end; true when it succeeded.
bool runProgram(std::vector<std::string> arguments)
{
    const pid_t child = startProgram(std::move(arguments));
    if (child == 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A new file system of a kind (btrfs, ext4, xfs) over folder, on a loop device over an image file
// beside the folder (<folder>.<kind>), seen by this process's mounts alone: it goes when the process
// ends. Only root may mount one.
bool mountImage(const QString& folder, const std::string& kind)
{
    const std::string image = QFile::encodeName(folder).toStdString() + "." + kind;
    const bool extended = kind.starts_with("ext");
    const off_t bytes = kind == "xfs" ? xfsBytes : extended ? ext4Bytes : btrfsBytes;
    const int file = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool made = file >= 0 && ftruncate(file, bytes) == 0;
    if (file >= 0)
        ::close(file);
    // An ext2/3/4 keeps none of its blocks for root: the room left is the same for every user. ext2
    // and ext3 take the blocks of 4 KiB their users mostly have, as the ext4 keeps the size its
    // tools choose.
    std::vector<std::string> format{"mkfs." + kind, "-q", extended ? "-F" : "-f"};
    if (extended)
        format.insert(format.end(), {"-m", "0"});
    if (kind == "ext2" || kind == "ext3")
        format.insert(format.end(), {"-b", "4096"});
    format.push_back(image);
    return geteuid() == 0 && made && ownMounts() && runProgram(format)
        && runProgram({"mount", "-t", kind, "-o", "loop", image, QFile::encodeName(folder).toStdString()});
}

// Layers for an overlay over folder, whose upper and work folders lie on a new btrfs mounted beside
// it (<folder>.layers, its image <folder>.layers.btrfs), so that files made through the overlay land
// on the btrfs: the overlay's options, empty where the btrfs could not be had.
QByteArray layersOnBtrfs(const QString& folder)
{
    const QString layers = folder + QStringLiteral(".layers");
    if (!QDir().mkpath(layers) || !mountImage(layers, "btrfs"))
        return {};
    for (const char* layer : {"/lower", "/upper", "/work"}) {
        if (!QDir().mkpath(layers + QLatin1String(layer)))
            return {};
    }
    return QFile::encodeName(QStringLiteral("lowerdir=%1/lower,upperdir=%1/upper,workdir=%1/work").arg(layers));
}

// The kernel's overlay, as containers and live systems stack one.
bool mountOverlayOnBtrfs(const QString& folder)
{
    const QByteArray options = layersOnBtrfs(folder);
    return !options.isEmpty() && mount("overlay", QFile::encodeName(folder).constData(), "overlay", 0, options.constData()) == 0;
}

// Starts a FUSE daemon in the foreground and waits until it has mounted its file system over folder.
// The daemon stays this process's child and is ended with it however it ends (setpriv's parent-death
// signal): one left behind would keep its disks mounted. False where it could not start or ended
// without mounting (the program is missing, say).
bool mountByFuseDaemon(const QString& folder, std::vector<std::string> daemon)
{
    constexpr decltype(statfs::f_type) fuseMagic = 0x65735546;
    constexpr int waits = 200;
    constexpr useconds_t waitMicroseconds = 50000;
    const QByteArray path = QFile::encodeName(folder);
    daemon.insert(daemon.begin(), {"setpriv", "--pdeathsig", "KILL"});
    const pid_t child = startProgram(std::move(daemon));
    if (child == 0)
        return false;
    for (int wait = 0; wait < waits; ++wait) {
        struct statfs mounted {};
        if (statfs(path.constData(), &mounted) == 0 && mounted.f_type == fuseMagic)
            return true;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return false;
        usleep(waitMicroseconds);
    }
    return false;
}

// An overlay made by a FUSE daemon (fuse-overlayfs, as rootless containers stack one), which passes
// no block map, sharing or unnamed file down to the btrfs below.
bool mountFuseOverlayOnBtrfs(const QString& folder)
{
    const QByteArray options = layersOnBtrfs(folder);
    return !options.isEmpty()
        && mountByFuseDaemon(folder, {"fuse-overlayfs", "-f", "-o", options.toStdString(), QFile::encodeName(folder).toStdString()});
}

// A new FAT disk over folder, its image beside it (<folder>.fat), mounted by a FUSE daemon (fusefat),
// which changes no file's owner or mode: every file is root's, with one mode. Only root may mount it.
bool mountFuseFat(const QString& folder)
{
    const std::string path = QFile::encodeName(folder).toStdString();
    const std::string image = path + ".fat";
    const int file = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool made = file >= 0 && ftruncate(file, fatBytes) == 0;
    if (file >= 0)
        ::close(file);
    return geteuid() == 0 && made && ownMounts() && runProgram({"mkfs.fat", image})
        && mountByFuseDaemon(folder, {"fusefat", "-f", "-o", "rw+", image, path});
}

// ignoreSignal: a write past the limit fails with an error instead of ending the process. Without
// it the process ends as a program that does not ignore the signal would.
bool limitFileSize(long bytes, bool ignoreSignal)
{
    signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool becomeNobody(const QString& mustReach)
{
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
        return false;
    return access(QFile::encodeName(mustReach).constData(), R_OK | X_OK) == 0;
}

// What the restriction became; empty when it could not be had.
std::string apply(const QString& restriction)
{
    const QString kind = restriction.section(QLatin1Char(':'), 0, 0);
    const QString argument = restriction.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("user"))
        return becomeNobody(argument) ? "an unprivileged user" : "";
    if (kind == QLatin1String("small-disk")) {
        if (mountSmallTmpfs(argument))
            return "a 64 KiB tmpfs";
        return limitFileSize(smallDiskBytes, true) ? "a 64 KiB file-size limit" : "";
    }
    if (kind == QLatin1String("tmpfs"))
        return mountSmallTmpfs(argument) ? "a 64 KiB tmpfs" : "";
    if (kind == QLatin1String("file-size") || kind == QLatin1String("file-size-fatal")) {
        const long bytes = argument.toLong();
        return limitFileSize(bytes, kind == QLatin1String("file-size")) ? "a " + std::to_string(bytes) + "-byte file-size limit"
                                                                       : "";
    }
    if (kind == QLatin1String("read-only"))
        return bindReadOnly(argument) ? "a read-only mount" : "";
    if (kind == QLatin1String("btrfs") || kind == QLatin1String("ext2") || kind == QLatin1String("ext3")
        || kind == QLatin1String("ext4") || kind == QLatin1String("xfs"))
        return mountImage(argument, kind.toStdString()) ? "a " + kind.toStdString() + " loop mount" : "";
    if (kind == QLatin1String("overlay-btrfs"))
        return mountOverlayOnBtrfs(argument) ? "an overlay over a btrfs loop mount" : "";
    if (kind == QLatin1String("fuse-overlay-btrfs"))
        return mountFuseOverlayOnBtrfs(argument) ? "a FUSE overlay over a btrfs loop mount" : "";
    if (kind == QLatin1String("fuse-fat"))
        return mountFuseFat(argument) ? "a FAT disk mounted by FUSE" : "";
    if (kind == QLatin1String("address-space"))
        return TestTime::sanitized() ? "" : "an address-space limit, set by the test";
    if (kind == QLatin1String("bind"))
        return bindFile(argument.section(QLatin1Char(':'), 0, 0), argument.section(QLatin1Char(':'), 1))
            ? "a file bound over another"
            : "";
    return "";
}

} // namespace

namespace RestrictedRun {

void fillDisk(const QString& file, qint64 leftRoom)
{
    const int filler = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (filler < 0)
        return;
    const std::string block(4096, 'f');
    off_t length = 0;
    const auto fill = [&] {
        for (ssize_t written = 0; (written = ::write(filler, block.data(), block.size())) > 0;)
            length += written;
        // The room a copy-on-write disk gives back, and what a disk held back for writes not yet
        // placed, is free once the changes are on the disk.
        ::syncfs(filler);
    };
    fill();
    if (leftRoom == 0)
        fill();
    else if (::ftruncate(filler, std::max<off_t>(length - leftRoom, 0)) != 0 || ::syncfs(filler) != 0)
        std::perror("fillDisk");
    ::close(filler);
}

bool limitQuotaGroup(const QString& folder, quint64 bytes)
{
    const int disk = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    btrfs_ioctl_quota_ctl_args quota {};
    quota.cmd = BTRFS_QUOTA_CTL_ENABLE;
    btrfs_ioctl_qgroup_limit_args limit {};
    limit.lim.flags = BTRFS_QGROUP_LIMIT_MAX_RFER;
    limit.lim.max_rfer = bytes;
    // Until its first count is done, a quota holds nothing back; what is written before it is counted
    // once on the disk.
    const bool limited = disk >= 0 && ::syncfs(disk) == 0 && ::ioctl(disk, BTRFS_IOC_QUOTA_CTL, &quota) == 0
        && ::ioctl(disk, BTRFS_IOC_QUOTA_RESCAN_WAIT) == 0 && ::ioctl(disk, BTRFS_IOC_QGROUP_LIMIT, &limit) == 0;
    if (disk >= 0)
        ::close(disk);
    return limited;
}

bool inAddressSpaceRun()
{
    if (inChild())
        return true;
    const Outcome outcome = thisTest(QStringLiteral("address-space"));
    // GTEST_SKIP returns from the function it is written in.
    [&outcome] {
        if (outcome.unavailable)
            GTEST_SKIP() << "an address-space limit cannot be had under a sanitizer";
        if (!outcome.skipped.isEmpty())
            GTEST_SKIP() << outcome.skipped.toStdString();
        EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
    }();
    return false;
}

bool limitAddressSpace(qint64 room)
{
    // The first field: the address space the process has, in pages.
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    bool read = false;
    const qint64 pages = status.readLine().split(' ').value(0).toLongLong(&read);
    if (!read)
        return false;
    // Only the soft limit: the hard one stays, so that the room can be given back.
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    limit.rlim_cur = std::min(rlim_t(pages * ::sysconf(_SC_PAGESIZE) + room), limit.rlim_max);
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

bool liftAddressSpaceLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

ActingAsUser::ActingAsUser(const QString& mustReach)
{
    // The C library changes the ids of every thread of the process, not only the caller's. The saved
    // user stays root, so that root comes back; meanwhile the process has none of root's rights.
    mGroups.resize(std::size_t(std::max(getgroups(0, nullptr), 0)));
    if (geteuid() != 0 || getgroups(int(mGroups.size()), mGroups.data()) != int(mGroups.size()))
        return;
    mChanged = setgroups(0, nullptr) == 0;
    mActing = mChanged && setegid(nobody) == 0 && seteuid(nobody) == 0
        && faccessat(AT_FDCWD, QFile::encodeName(mustReach).constData(), R_OK | X_OK, AT_EACCESS) == 0;
}

ActingAsUser::~ActingAsUser()
{
    if (mChanged && (seteuid(0) != 0 || setegid(0) != 0 || setgroups(mGroups.size(), mGroups.data()) != 0))
        std::perror("ActingAsUser");
}

bool inChild()
{
    return qEnvironmentVariableIsSet(restrictionVariable);
}

QString value(const QString& name)
{
    return qEnvironmentVariable((valuePrefix + name).toLocal8Bit().constData());
}

bool applyIfAsked()
{
    if (!inChild())
        return true;
    const std::string how = apply(qEnvironmentVariable(restrictionVariable));
    std::printf("%s%s\n", howMark, how.empty() ? "unavailable" : how.c_str());
    std::fflush(stdout);
    return !how.empty();
}

Outcome thisTest(const QString& restriction, const QMap<QString, QString>& values)
{
    const ::testing::TestInfo* const test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test->name());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(restrictionVariable), restriction);
    for (auto entry = values.begin(); entry != values.end(); ++entry)
        environment.insert(QString::fromLatin1(valuePrefix) + entry.key(), entry.value());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    Outcome outcome;
    if (!run.waitForFinished(waitMs)) {
        run.kill();
        run.waitForFinished(waitMs);
        outcome.output = QStringLiteral("the restricted run did not end; ");
    }
    outcome.output += QString::fromLocal8Bit(run.readAll());
    for (const QString& line : outcome.output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(howMark)))
            outcome.how = line.mid(int(std::strlen(howMark))).trimmed();
    }
    // GoogleTest's words for a skip, followed by its message.
    constexpr QLatin1StringView skipMark(": Skipped\n");
    if (const qsizetype skip = outcome.output.indexOf(skipMark); skip >= 0)
        outcome.skipped = outcome.output.mid(skip + skipMark.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
    const bool ended = run.exitStatus() == QProcess::NormalExit;
    outcome.unavailable = ended && run.exitCode() == unavailableExitCode;
    outcome.passed = ended && run.exitCode() == 0 && outcome.output.contains(QLatin1String("[  PASSED  ] 1 test"));
    return outcome;
}

} // namespace RestrictedRun
