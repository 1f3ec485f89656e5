#!/usr/bin/env bash
# Installs what building and testing need, by Debian package name. As root it runs apt-get;
# otherwise it prints the line to run as root (through su or sudo) and fails.
set -euo pipefail

ORV_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-dev clang-format pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-noto-cjk qt6-translations-l10n
  dpkg-dev file desktop-file-utils appstream shared-mime-info lintian
)
# A script that needs more (the Windows build) names them.
ORV_PACKAGES+=("$@")

missing=()
for p in "${ORV_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  install="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  echo "Missing packages. Install them as root, with the root password:"
  echo "  su -c '$install'"
  echo "or, where sudo is set up:"
  echo "  sudo sh -c '$install'"
  exit 1
fi
