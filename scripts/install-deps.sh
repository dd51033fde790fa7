#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the editor need, and those
# named as arguments (the clang builds' own). A no-op when they are all present already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libpcre2-dev libglib2.0-dev
  libgtest-dev libgmock-dev
  fonts-dejavu-core
  # A test of the drag picture loads one of these fonts itself: a text font shorter than the
  # DejaVu fonts that stand in for what it lacks. The tests' own font configuration keeps them out
  # of every other test.
  fonts-urw-base35
  # The end-to-end test runs the program on a virtual X display and types into it, also under a
  # window manager that frames and minimizes its windows, whose states it reads with xprop, and on
  # German and French keyboard layouts (setxkbmap, the layouts of xkb-data), whose dead keys the
  # program composes by the X locale's compose rules (libx11-data).
  xvfb xauth xdotool openbox x11-utils x11-xkb-utils xkb-data libx11-data
  # The saving test makes small btrfs, XFS and ext4 disks, where a rewritten block goes to a new
  # place, stays, or stays unless shared, and overlays over btrfs, the kernel's and a FUSE one; and a
  # FAT disk through FUSE, which changes no file's owner or mode.
  btrfs-progs xfsprogs e2fsprogs fuse-overlayfs dosfstools fusefat
  # The printing tests render the pages of a printed PDF file to see their colours. A print to a
  # printer hands its PDF to the print system through libcups. The printing tests start a print
  # server of their own (cupsd, with lpadmin and cupsreject to make its queues), whose filters take
  # page sets, reverse order and two-sided printing, and whose generic PDF driver writes what would
  # reach the paper to a file, read back with pdftotext and pdfinfo. Qt's print dialog lists the
  # queues through its CUPS plugin, part of libqt6printsupport6.
  libcups2-dev cups cups-client cups-filters poppler-utils
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
