#pragma once

// Running one test again in a new process of the test program, under a restriction that dies
// with that process: an unprivileged user, a small disk, a file-size limit, a bound file, a
// read-only mount, a disk of a given file system or an overlay over one. This is how a test
// makes a write fail even as root. The restriction is applied by the new program's main() before
// it starts a thread, so nothing is forked while another thread holds a lock.
//
// A test that uses it runs in two roles: in the test run it prepares what the restricted run
// needs and calls thisTest(); in the restricted run (inChild()) it does the checks, with the
// values the first role handed over.

#include <QMap>
#include <QString>

#include <sys/types.h>
#include <vector>

namespace RestrictedRun {

struct Outcome {
    bool passed = false;
    // The restriction could not be had here (no unprivileged user, say): skip, with why.
    bool unavailable = false;
    // Why the restricted run skipped its test (what it needed could not be made there); empty
    // when it did not.
    QString skipped;
    // What the restriction turned out to be, as the restricted run said.
    QString how;
    // Everything the restricted run printed.
    QString output;
};

// restriction: "user:<folder the user must reach>", "small-disk:<folder>" (a 64 KiB tmpfs over the
// folder, or a 64 KiB file-size limit where no mount is allowed), "tmpfs:<folder>" (the tmpfs
// only), "file-size:<bytes>", "file-size-fatal:<bytes>" (the same, but a write past the limit ends
// the process, as in a program that does not ignore SIGXFSZ), "bind:<file>:<file it is bound
// over>", "read-only:<folder>" (the folder as a read-only mount), "btrfs:<folder>",
// "ext2:<folder>", "ext3:<folder>", "ext4:<folder>" or "xfs:<folder>" (a new btrfs of 128 MiB,
// ext2, ext3 or ext4 of 32 MiB or XFS of 320 MiB over the folder, its image beside it as
// <folder>.btrfs and so on: root only, with loop devices and the kind's mkfs),
// "overlay-btrfs:<folder>" (an overlay over the folder whose upper layer is a new btrfs beside it,
// <folder>.layers), "fuse-overlay-btrfs:<folder>" (the same made by fuse-overlayfs),
// "fuse-fat:<folder>" (a new FAT disk of 32 MiB over the folder, mounted by fusefat: root only) or
// "address-space" (a limit the restricted run sets itself with limitAddressSpace; not under a
// sanitizer, whose shadow memory no such limit fits).
Outcome thisTest(const QString& restriction, const QMap<QString, QString>& values = {});

// For a test held to its address space. In the test run: runs the test again as a restricted run
// of "address-space" and expects it to pass there, or skips it where no such limit can be had (under
// a sanitizer); answers false. In that restricted run: answers true, and the test does its work.
bool inAddressSpaceRun();

// In a restricted run of "address-space": holds the process to the address space it has now and
// room more, so that an allocation past that fails as memory that runs short does. Any thread may
// be running. False when the limit could not be set.
bool limitAddressSpace(qint64 room);
// Gives the room back that limitAddressSpace took away.
bool liftAddressSpaceLimit();

// In a restricted run as root, whose disk root prepared first: the process acts as the unprivileged
// user `nobody`, who must reach mustReach, for as long as this lives, then as root again.
class ActingAsUser {
public:
    explicit ActingAsUser(const QString& mustReach);
    ActingAsUser(const ActingAsUser&) = delete;
    ActingAsUser& operator=(const ActingAsUser&) = delete;
    ~ActingAsUser();
    bool acting() const { return mActing; }

private:
    std::vector<gid_t> mGroups;
    bool mChanged = false;
    bool mActing = false;
};

// Fills the disk that holds the file, then gives back leftRoom bytes of it, as a disk that is full
// or nearly full.
void fillDisk(const QString& file, qint64 leftRoom = 0);

// In a restricted run as root on a btrfs: turns its quotas on, counts what its files hold, and limits
// what the top subvolume, which holds the folder, refers to. False where it takes no quota.
bool limitQuotaGroup(const QString& folder, quint64 bytes);

// Whether this process is a restricted run, and a value handed to it.
bool inChild();
QString value(const QString& name);

// Called first in the test program's main(). In a restricted run it applies the restriction and
// answers false when that failed (the program then ends with unavailableExitCode).
bool applyIfAsked();
constexpr int unavailableExitCode = 77;

} // namespace RestrictedRun
