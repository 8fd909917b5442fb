#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Idempotent: prints nothing and changes nothing when all of them are present.
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-declarative-dev qt6-pdf-dev qt6-serialport-dev libgl-dev
    libsqlite3-dev sqlite3
    libxlsxwriter-dev zlib1g-dev libcurl4-openssl-dev libopencc-dev
    unixodbc unixodbc-dev libsqliteodbc odbc-postgresql postgresql-15 socat
    fonts-noto-cjk qt6-translations-l10n
    libchewing3-dev libchewing3-data
    xdg-utils python3-aiosmtpd openssl
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Packages missing and no sudo: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
