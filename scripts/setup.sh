#!/usr/bin/env bash
# Installs every Debian package the project needs. Does nothing when all are present.
# "setup.sh fuzz" adds the compiler and runtime of the libFuzzer build (scripts/fuzz.sh).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libgl-dev
  fonts-noto-cjk fonts-noto-color-emoji fonts-material-design-icons-iconfont fonts-inter
  xvfb xdotool x11-utils trayer xcompmgr libxkbcommon-dev libx11-dev libxcb1-dev libxtst-dev
  libplist-dev libdbus-1-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev openssl libarchive-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev zip unzip python3 dbus-daemon clang-format
  dpkg-dev file desktop-file-utils appstream
  qt6-wayland weston
  python3-gi gir1.2-ayatanaappindicator3-0.1 gir1.2-gtk-3.0
  systemd
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
