#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
# The header above is the usage: --help prints it and does nothing else.
case "${1:-}" in -h | --help) sed -n '2,/^set -/{/^#/s/^# \{0,1\}//p}' "$0"; exit 0 ;; esac

packages=(
  cmake ninja-build ccache g++ lld pkg-config git python3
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

# The Firebird server: the tests run the server program as a process of their
# own (platform/testing/firebird_server.h, scripts/servidor-teste.sh) and a
# shop of several users runs Debian's service. Installing the package must
# never start or enable a service on a build or CI machine: its postinst
# enables firebird3.0.service and asks invoke-rc.d to start it. So while it
# installs, systemd's unit is masked (on a machine running systemd) and a
# policy-rc.d refuses every start; both are undone after, unless they were
# there before. Its other side effects stay: a "firebird" system account, a
# random SYSDBA password in /etc/firebird/3.0/SYSDBA.password (root 0600), its
# folders under /var/lib/firebird/3.0, /var/log/firebird and the default lock
# folder (firebird in the system temp folder), which no program or test of this
# system uses.
if ! dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q "install ok installed"; then
  echo "Installing: firebird3.0-server (its service neither started nor enabled)"
  politica=/usr/sbin/policy-rc.d
  politica_nossa=0
  if [ ! -e "$politica" ]; then
    printf '#!/bin/sh\n# placed by varejon install-deps.sh while a server package installs\nexit 101\n' \
      | "${sudo_cmd[@]}" tee "$politica" >/dev/null
    "${sudo_cmd[@]}" chmod 755 "$politica"
    politica_nossa=1
  fi
  mascarado=0
  if [ -d /run/systemd/system ] && command -v systemctl >/dev/null 2>&1; then
    if [ "$(systemctl is-enabled firebird3.0.service 2>/dev/null || true)" != masked ]; then
      "${sudo_cmd[@]}" systemctl mask firebird3.0.service >/dev/null 2>&1 && mascarado=1
    fi
  fi
  status=0
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends firebird3.0-server || status=$?
  # Left disabled and stopped, with or without systemd running (the postinst
  # links the unit into multi-user.target.wants even where systemd is not
  # running): the IT person of a shop enables it on purpose (docs/install-several-users.md).
  if [ "$mascarado" = 1 ]; then
    "${sudo_cmd[@]}" systemctl unmask firebird3.0.service >/dev/null 2>&1 || true
  fi
  "${sudo_cmd[@]}" update-rc.d firebird3.0 disable >/dev/null 2>&1 || true
  [ "$politica_nossa" = 1 ] && "${sudo_cmd[@]}" rm -f "$politica"
  [ "$status" = 0 ] || exit "$status"
fi

# Number formatting is tested under a Brazilian locale as well as C.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
  "${sudo_cmd[@]}" sed -i 's/^# *pt_BR.UTF-8 UTF-8/pt_BR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
