#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, and only those missing.
# Safe to run again: with everything present it installs nothing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config make clang-format
  libsdl2-dev libsdl2-mixer-dev libmpg123-dev libvorbis-dev libepoxy-dev libbullet-dev nlohmann-json3-dev libimgui-dev
  libtweeny-dev libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libzip-dev libstb-dev
  libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei libssl-dev libcli11-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri zip unzip clang libclang-rt-14-dev
  python3 desktop-file-utils appstream lintian dpkg-dev file
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo is available;" >&2
  echo "install-deps: install them with your package manager and run again." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${SUDO[@]}" apt-get update -q || ! "${SUDO[@]}" apt-get install -y -q "${missing[@]}"; then
  echo "install-deps: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: done"
