#!/usr/bin/env bash
# Redraws resources/plasticBack.bmp and resources/knobImage.bmp, the symbol bar's background and
# knob, from DrawSymbolBarPictures.cxx (needs g++ and Qt 6's development files, as the build does).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -Wall -Wextra -o "$work/draw" "$here/DrawSymbolBarPictures.cxx" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/draw" "$root/resources"
echo "wrote resources/plasticBack.bmp and resources/knobImage.bmp"
