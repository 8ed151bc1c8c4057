#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ pkg-config git python3
  libgtest-dev libgmock-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libxml2-dev libxml2-utils libxmlsec1-dev xmlsec1
  libssl-dev openssl zlib1g-dev libcurl4-openssl-dev
  libp11-kit-dev softhsm2
  nlohmann-json3-dev libqrencode-dev libzint-dev
  qt6-base-dev libgl-dev qt6-translations-l10n
  fonts-dejavu-core poppler-utils zbar-tools
  locales tzdata strace
  python3-aiosmtpd python3-pyftpdlib python3-openssl
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Number formatting is tested under a Brazilian locale as well as C.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
  "${sudo_cmd[@]}" sed -i 's/^# *pt_BR.UTF-8 UTF-8/pt_BR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
