#!/usr/bin/env bash
# Redraws the help window's pictures, resources/tool_find.png and
# resources/1368947560_Black_Remove.png, from DrawHelpPictures.cxx (needs g++ and Qt 6's
# development files, as the build does).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -Wall -Wextra -o "$work/draw" "$here/DrawHelpPictures.cxx" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/draw" "$root/resources"
echo "wrote resources/tool_find.png and resources/1368947560_Black_Remove.png"
