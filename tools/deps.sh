#!/usr/bin/env bash
# Installs what building and testing kep99 needs, when it is missing, from
# Debian's packages: the compilers (g++ and clang, both build everything),
# CMake, GoogleTest, man with groff for the manual page's test, and GNU
# parallel for the test of tools/shard.sh.
set -euo pipefail
need=()
command -v g++ >/dev/null || need+=(g++)
command -v clang++ >/dev/null || need+=(clang)
command -v cmake >/dev/null || need+=(cmake)
command -v make >/dev/null || need+=(make)
command -v man >/dev/null || need+=(man-db)
command -v groff >/dev/null || need+=(groff-base)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
command -v parallel >/dev/null || need+=(parallel)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi
