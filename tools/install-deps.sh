#!/usr/bin/env bash
# Installs every Debian package that building, running and testing MORV needs.
# Safe to run again: packages already present are skipped.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config git clang-format
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6svg6 qt6-svg-dev
    libgl-dev libxkbcommon-dev
    libsqlcipher-dev sqlcipher libssl-dev zlib1g-dev
    libqrencode-dev libxlsxwriter-dev libminizip-dev libfreexl-dev libtiff-dev
    libzip-dev unzip unixodbc-dev unixodbc libsqliteodbc uuid-dev
    fonts-noto-cjk fonts-arphic-uming fonts-arphic-ukai fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    zbar-tools poppler-utils qpdf libtiff-tools python3 python3-openpyxl python3-xlwt
    xvfb xauth x11-utils imagemagick xdotool libxcb1-dev
    xdg-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
