#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need,
# when they are missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev unixodbc-dev libsqliteodbc odbc-postgresql postgresql liblmdb-dev
  sqlite3
  libjpeg-dev libpng-dev libgif-dev zlib1g-dev
  libedit-dev
  python3-ezdxf gdal-bin python3-gdal python3-xlwt python3-pyshp shapelib libshp-dev
  libgeos-dev libfreexl-dev
  qt6-base-dev fonts-dejavu-core xvfb poppler-utils cups-client
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
