#!/usr/bin/env bash
# Installs what is missing and runs every check; the first that fails stops the run:
#   layers   the includes the build cannot judge (beside the file, in headers, in test
#            helpers) go one way only; the build's include links refuse the others
#   format   every tracked .cpp and .h is as clang-format leaves it
#   build    gcc, Release, warnings as errors: unit, screen and end-to-end tests
#   asan     gcc, Debug, AddressSanitizer and UndefinedBehaviorSanitizer: the same but end-to-end
#   clang    clang, optimised, both sanitizers, warnings as errors: the tests but end-to-end,
#            and each fuzz target for 10 s with coverage in every library
#   tidy     clang-tidy over the sources, with the clang build's compile database
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
step() { printf '\n== %s\n' "$*"; }

step "layers: includes the compiler cannot judge (relative, in headers, in test helpers) go one way"
scripts/check_layers.py

step "format: clang-format $(clang-format --version | grep -o '[0-9][0-9.]*' | head -1)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

step "build: gcc Release"
# Tests on, whatever an earlier scripts/run.sh left in the cache.
scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DZEM_TESTS=ON -DZEM_WERROR=ON
(cd build && ctest --no-tests=error --output-on-failure -j"$jobs")

step "asan: gcc Debug, AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DZEM_SANITIZE=ON -DZEM_WERROR=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --no-tests=error --output-on-failure -j"$jobs" -LE e2e)

step "clang: Release, AddressSanitizer and UndefinedBehaviorSanitizer, fuzz targets"
scripts/build-fuzz.sh
(cd build-fuzz && ctest --no-tests=error --output-on-failure -j"$jobs" -LE e2e)

step "tidy: clang-tidy $(clang-tidy --version | grep -o '[0-9][0-9.]*' | head -1)"
# Headers are checked through the sources that include them (.clang-tidy's HeaderFilterRegex).
git ls-files -z 'src/*.cpp' 'tools/*.cpp' 'tests/fuzz/*.cpp' |
  xargs -0 -P"$jobs" -n4 clang-tidy -p build-fuzz --quiet --use-color=false 2> >(
    grep -v -E '^[0-9]+ warnings? generated\.$' >&2)
step "all passed"
