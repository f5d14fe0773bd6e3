#!/usr/bin/env bash
# Installs what is missing; builds every fuzz target with clang and runs each
# for 10 s from its seeds, so that a target that stops building, or a
# finding, fails the run; then builds and runs every test and benchmark.
set -euo pipefail

tools=$(cd "$(dirname "$0")" && pwd)
"$tools/install-deps.sh"
"$tools/run-fuzzers.sh" 10
build=$("$tools/configure-build.sh" | tail -n 1)
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
