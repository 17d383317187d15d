#!/usr/bin/env bash
# Installs what is missing, builds, lays out the program directory and runs every test:
# the normal build, the sanitizer build and the fuzz targets (bounded in time).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
# The folders link one way; an include against it fails here.
scripts/check_layers.py
# Tests on, whatever an earlier scripts/run.sh left in the cache.
scripts/build.sh build -DZEM_TESTS=ON
(cd build && ctest --no-tests=error --output-on-failure -j"$jobs")
scripts/build.sh build-asan -DZEM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --no-tests=error --output-on-failure -j"$jobs" -LE e2e)
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DZEM_SANITIZE=ON -DZEM_FUZZ=ON -DZEM_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Debug
(cd build-fuzz && ctest --no-tests=error --output-on-failure -L fuzz)
