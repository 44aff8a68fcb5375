#!/usr/bin/env bash
# Installs, on Debian 12 as root, whatever is missing to build Pellorin for Linux and for
# Windows, and to run its tests (the Windows module's under Wine).
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config dpkg-dev file lintian
    qtbase5-dev libqt5x11extras5-dev qt6-base-dev libqt6opengl6-dev libgl-dev libx11-dev libxcb1-dev libxcb-xtest0-dev
    libgl1-mesa-dri xvfb xauth xscreensaver xscreensaver-data xscreensaver-gl
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils x11-apps netpbm
    qtwayland5 qt6-wayland liblayershellqtinterface-dev layer-shell-qt sway swayidle swaylock grim wtype wl-clipboard libwayland-dev wayland-protocols
    libkf5idletime-dev libxkbcommon-dev dbus-daemon libglib2.0-bin mutter gnome-shell gnome-session-bin kwin-wayland plasma-wayland-protocols libkf5screen-bin socat waypipe mpv
    pipewire wireplumber gstreamer1.0-tools gstreamer1.0-pipewire gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 python3 python3-pefile wine wine64 nsis
    git openssl osslsigncode diffoscope-minimal linux-perf appstream desktop-file-utils
    qttools5-dev-tools qttranslations5-l10n qt6-translations-l10n locales at-spi2-core python3-pyatspi python3-gi gir1.2-glib-2.0
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
