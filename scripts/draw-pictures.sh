#!/usr/bin/env bash
# Redraws the pictures a drawing program of ours makes into resources/: compiles the program
# (needs g++ and Qt 6's development files, as the build does) and runs it on the folder.
# Usage: bash scripts/draw-pictures.sh app/tools/DrawAboutPicture.cxx
#        (also help/tools/DrawHelpPictures.cxx, scripts/DrawSymbolBarPictures.cxx)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -Wall -Wextra -o "$work/draw" "$program" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/draw" "$root/resources"
echo "drew the pictures of $(basename "$program") into resources/"
