#!/usr/bin/env bash
# Installs what is missing, builds, lays out the program directory build/zemadm and starts the console.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build -DZEM_TESTS=OFF
cd build/zemadm
exec ./zemadm
