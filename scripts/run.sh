#!/usr/bin/env bash
# Builds everything and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
exec "$BUILD_DIR/bin/quorvel" "$@"
