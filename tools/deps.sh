#!/usr/bin/env bash
# Installs what building and testing kep99 needs, when it is missing, from
# Debian's packages: the compilers (g++ and clang, both build everything),
# CMake, GoogleTest, man with groff for the manual page's test, GNU
# parallel for the test of tools/shard.sh, and for the Python module
# Debian's interpreter with its development files, pybind11, pytest and
# distributed (Dask), all for /usr/bin/python3.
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
for p in python3-dev python3-pybind11 python3-pytest python3-distributed; do
  dpkg-query -W -f '${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi
