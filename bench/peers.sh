#!/usr/bin/env bash
# Measures zemadm beside Debian's dialog and whiptail in one interleaved run and prints the
# table of medians and ratios: installs what is missing (the peers included), builds the
# program directory in build-bench/ and runs bench/term_bench.py.
#   bench/peers.sh [term_bench.py options, e.g. --runs 15 --json out.json]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
missing=()
for p in dialog whiptail; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# Optimised with debugging information, as scripts/run.sh builds it, and with the C++ run time
# linked in, as the figures in README were taken (the package links the shared one).
scripts/build.sh build-bench -DZEM_TESTS=OFF -DZEM_STATIC_RUNTIME=ON
exec python3 bench/term_bench.py --program-dir build-bench/zemadm "$@"
