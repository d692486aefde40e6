#!/usr/bin/env bash
# Installs everything the build, the tests, the reference server and the demo need on Debian 12.
# Idempotent: when every package is there it only checks and returns.
set -euo pipefail
cd "$(dirname "$0")/.."

DEB_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git python3
  qtbase5-dev qtbase5-dev-tools qtdeclarative5-dev qtdeclarative5-dev-tools qtquickcontrols2-5-dev
  qtmultimedia5-dev libqt5svg5-dev libqt5multimedia5-plugins libqt5sql5-sqlite
  qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls2 qml-module-qtquick-templates2
  qml-module-qtquick-layouts qml-module-qtquick-dialogs qml-module-qtgraphicaleffects qml-module-qtmultimedia
  qml-module-qttest qml-module-qt-labs-platform qml-module-qt-labs-settings
  libmbedtls-dev libqrcodegencpp-dev libvlc-dev vlc-plugin-base libcpp-httplib-dev libsqlite3-dev
  libsodium-dev libssl-dev
  fonts-noto-cjk fonts-wqy-microhei fonts-arphic-ukai fonts-arphic-uming fonts-arphic-gkai00mp fonts-lxgw-wenkai
  xvfb xauth x11-utils imagemagick ffmpeg espeak-ng
  libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libgles2
  gstreamer1.0-libav gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  curl
)
# Node.js may come from another source with npm inside it: only ask Debian when npm is missing.
command -v npm >/dev/null 2>&1 || DEB_PACKAGES+=(nodejs npm)

missing=()
for p in "${DEB_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# Font Awesome 5 (fonts and license) from the npm registry.
if [ ! -f third_party/node_modules/@fortawesome/fontawesome-free/webfonts/fa-solid-900.ttf ]; then
  mkdir -p third_party
  (cd third_party && npm install --no-audit --no-fund --silent)
fi
echo "Dependencies are in place."
