#!/usr/bin/env bash
# Fuzzes one target for a while with libFuzzer:  bash scripts/fuzz.sh <target> <seconds>
# Targets: syntax_reader, highlight_engine, line_table, line_highlighter, preferences_reader,
# help_reader, document_decoding, editor_keys (tests/fuzz/).
# Builds the clang build with AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/
# (installing clang's libFuzzer runtime when it is missing), starts from a working corpus in
# build-fuzz/corpus/<target>/ seeded with tests/fuzz/corpus/<target>/, and leaves every crashing
# input in build-fuzz/crashes/<target>/. The session goes on after a crash (libFuzzer's fork
# mode), since the seeds of faults not yet mended crash at once. The checked-in seeds change
# only by hand.
set -euo pipefail
cd "$(dirname "$0")/.."

targets="syntax_reader highlight_engine line_table line_highlighter preferences_reader help_reader document_decoding editor_keys"
target=${1:-}
seconds=${2:-}
if [[ -z "$target" || -z "$seconds" || ! " $targets " =~ " $target " || ! "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <target> <seconds>   (targets: $targets)" >&2
  exit 2
fi

# clang with its libFuzzer and sanitizer runtimes.
bash scripts/install-deps.sh clang libclang-rt-14-dev

BUILD_DIR=build-fuzz
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_FUZZ=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target "fuzz_$target"

corpus="$BUILD_DIR/corpus/$target"
crashes="$BUILD_DIR/crashes/$target"
mkdir -p "$corpus" "$crashes"
cp -n tests/fuzz/corpus/"$target"/* "$corpus"/

echo "Fuzzing $target for $seconds s; working corpus $corpus/, crashing inputs go to $crashes/"
echo "Replay one with: $BUILD_DIR/bin/fuzz_$target <file>  (or build-*/bin/fuzz_${target}_replay <file> in any build)"
export QT_QPA_PLATFORM=offscreen
# The targets' temporary files (a configuration folder, a saved document) go to memory where the
# system has a memory file system: every save syncs its file, which on a disk costs more than the
# rest of a run.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi
# Leaks are not looked for: Qt keeps process-wide objects that the sanitizer would report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
status=0
"$BUILD_DIR/bin/fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=20 -max_len=4096 \
  -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -artifact_prefix="$crashes/" -print_final_stats=1 || status=$?
found=$(find "$crashes" -type f | wc -l)
echo "Crashing inputs in $crashes/: $found"
exit $status
