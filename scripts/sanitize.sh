#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# and runs all tests there, headless; a fault either sanitizer finds fails its test with the
# report. Arguments go to the build's configuration. Slower than the plain build: CI leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."
# clang with its sanitizer runtimes.
bash scripts/install-deps.sh clang libclang-rt-14-dev
# Also looked for: a stack frame used after its function returned, a static object used before its
# initialisation, and leaks, but for those of the libraries below Qt that
# scripts/sanitize-leaks.supp names. The tests' own programs (the editor in the end-to-end test)
# inherit the settings.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/sanitize-leaks.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
BUILD_DIR=build-asan exec bash scripts/test.sh -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_ASAN=ON "$@"
