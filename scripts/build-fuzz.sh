#!/usr/bin/env bash
# Builds build-fuzz: clang, optimised, AddressSanitizer and UndefinedBehaviorSanitizer, every
# library instrumented for coverage, the tests and the libFuzzer targets, warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS=-gline-tables-only -DZEM_SANITIZE=ON -DZEM_FUZZ=ON -DZEM_TESTS=ON \
  -DZEM_WERROR=ON "$@"
