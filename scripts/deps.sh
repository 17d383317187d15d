#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing zemadm (only absent packages).
set -euo pipefail
need=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libgmock-dev googletest tzdata
      libbenchmark-dev tmux python3-pyte clang libclang-rt-dev clang-format clang-tidy locales python3
      libcli11-dev nlohmann-json3-dev
      # the Debian package: its build, its check, and what its tests install and run
      build-essential debhelper dpkg-dev lintian adduser bash-completion man-db)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
