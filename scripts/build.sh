#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configures (Ninja) and builds into DIR, laying out DIR/zemadm.
set -euo pipefail
usage() {
  echo "usage: scripts/build.sh DIR [cmake options...]"
  echo "  configures and builds into DIR (relative to the repository); DIR/zemadm is then the"
  echo "  program directory. Example: scripts/build.sh build -DCMAKE_BUILD_TYPE=Release"
}
case ${1:-} in
  -h | --help) usage; exit 0 ;;
  "" | -*) usage >&2; exit 64 ;;
esac
cd "$(dirname "$0")/.."
dir=$1; shift
cmake -S . -B "$dir" -G Ninja "$@"
cmake --build "$dir" -j"$(nproc)"
