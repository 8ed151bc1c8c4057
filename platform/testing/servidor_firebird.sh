#!/usr/bin/env bash
# A Firebird server of a test's own: Debian's server program (firebird3.0-server)
# run as a process of the calling user, never the machine's service, with a
# private root (its settings, security database and lock folder, mode 0700),
# listening on an ephemeral port of 127.0.0.1 that is confirmed to be its own,
# serving databases only inside its data folder, with a random SYSDBA password.
#
# Sourced by shell tests:
#   . platform/testing/servidor_firebird.sh
#   servidor_firebird_inicia "$tmp/servidor"      # sets the FB_SERVIDOR_* variables below
#   trap 'servidor_firebird_para' EXIT
# Run by the C++ class platform::testing::FirebirdServer:
#   bash servidor_firebird.sh inicia RAIZ         # prints the FB_SERVIDOR_* lines, leaves it running
#   bash servidor_firebird.sh para RAIZ
#
# After servidor_firebird_inicia:
#   FB_SERVIDOR_RAIZ    the private root (0700)
#   FB_SERVIDOR_PORTA   the port on 127.0.0.1
#   FB_SERVIDOR_PID     the server process
#   FB_SERVIDOR_SENHA   SYSDBA's password (also in RAIZ/senha, 0600)
#   FB_SERVIDOR_DADOS   the only folder it opens or creates databases in (0700)
#   FB_SERVIDOR_COPIAS  a folder of its own for backups taken through it (0700)
#   FB_SERVIDOR_ENDERECO "127.0.0.1/PORTA" (a database is "$FB_SERVIDOR_ENDERECO:$FB_SERVIDOR_DADOS/x.fdb")
# The server's log cannot be moved from /var/log/firebird, where a test's
# server may not write: read the client's status messages instead.

FB_SERVIDOR_PROGRAMA=${FB_SERVIDOR_PROGRAMA:-/usr/sbin/firebird}
FB_SERVIDOR_BIBLIOTECA=${FB_SERVIDOR_BIBLIOTECA:-/usr/lib/x86_64-linux-gnu/firebird/3.0}

# A free port of 127.0.0.1 as the kernel hands one out. Another process may
# take it before the server binds it: servidor_firebird_inicia checks that the
# listener is the server's own and tries another port otherwise.
_servidor_firebird_porta_livre() {
  local python=python3
  # Debian's own interpreter: a version manager's shim on PATH costs seconds a call.
  [ -x /usr/bin/python3 ] && python=/usr/bin/python3
  "$python" -c 'import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

# The socket inodes listening on 127.0.0.1:PORT (IPv4), one a line.
_servidor_firebird_escutas() {
  local hex
  hex=$(printf '%04X' "$1")
  awk -v alvo="0100007F:$hex" 'NR > 1 && $2 == alvo && $4 == "0A" { print $10 }' /proc/net/tcp
}

# 0 when process PID holds a socket among INODES.
_servidor_firebird_do_processo() {
  local pid=$1 inode
  shift
  for inode in "$@"; do
    if ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "socket:\[$inode\]"; then return 0; fi
  done
  return 1
}

_servidor_firebird_vivo() {
  local estado
  [ -r "/proc/$1/stat" ] || return 1
  estado=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)
  [ -n "$estado" ] && [ "$estado" != Z ] && [ "$estado" != X ]
}

_servidor_firebird_raiz() {
  local raiz=$1 porta=$2 senha=$3 lib=$FB_SERVIDOR_BIBLIOTECA
  (umask 077 && mkdir -p "$raiz/lock" "$raiz/dados" "$raiz/copias") || return 1
  chmod 700 "$raiz" "$raiz/lock" "$raiz/dados" "$raiz/copias"
  cp "$lib/plugins.conf" "$raiz/plugins.conf"
  # The engine takes a character set module only where its real path lies in
  # "$(root)/intl": a link to the package's folder leaves every set but the
  # built-in ones undefined (WIN1252, the shops' connection set). Copies.
  rm -rf "$raiz/intl"
  mkdir -p "$raiz/intl" || return 1
  cp "$lib/intl/"*.so "$raiz/intl/" || return 1
  cp "$lib/intl/fbintl.conf" "$raiz/intl/fbintl.conf" || return 1
  # The security database is never reachable over the network, and no database
  # outside the data folder is opened or created.
  cat >"$raiz/databases.conf" <<EOC
security.db = $raiz/security3.fdb
{
  RemoteAccess = false
}
EOC
  cat >"$raiz/firebird.conf" <<EOC
RemoteServicePort = $porta
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $raiz/security3.fdb
ServerMode = Super
UdfAccess = None
DatabaseAccess = Restrict $raiz/dados
EOC
  # One embedded isql run makes the security database and sets the password,
  # which goes in on standard input: never on a command line others may read.
  rm -f "$raiz/security3.fdb"
  {
    printf "set sql dialect 3;\ncreate database '%s';\n" "$raiz/security3.fdb"
    printf "input '%s';\n" /usr/share/firebird/3.0/security.sql
    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$senha"
  } | ISC_USER=SYSDBA FIREBIRD="$raiz" FIREBIRD_LOCK="$raiz/lock" isql-fb -q -b >"$raiz/criacao.out" 2>&1 || return 1
  (umask 077 && printf '%s\n' "$senha" >"$raiz/senha")
}

# Confirms that the server PID answers on PORT: its own socket listens there
# and its service manager takes its own SYSDBA password. 0 confirmed, 1 the
# port is another's (or the server died), 2 not yet listening.
_servidor_firebird_confirma() {
  local pid=$1 porta=$2 senha=$3 escutas
  _servidor_firebird_vivo "$pid" || return 1
  mapfile -t escutas < <(_servidor_firebird_escutas "$porta")
  [ ${#escutas[@]} -gt 0 ] || return 2
  _servidor_firebird_do_processo "$pid" "${escutas[@]}" || return 1
  ISC_USER=SYSDBA ISC_PASSWORD="$senha" fbsvcmgr "127.0.0.1/$porta:service_mgr" info_server_version \
    >/dev/null 2>&1 || return 1
  return 0
}

# servidor_firebird_inicia RAIZ: makes the root (when new) and starts the
# server; 0 with the FB_SERVIDOR_* variables set, non-zero saying why.
servidor_firebird_inicia() {
  local raiz=$1 senha porta pid tentativa estado espera
  if [ ! -x "$FB_SERVIDOR_PROGRAMA" ]; then
    echo "servidor_firebird: $FB_SERVIDOR_PROGRAMA não existe (pacote firebird3.0-server; scripts/install-deps.sh)" >&2
    return 1
  fi
  mkdir -p "$raiz" && chmod 700 "$raiz" || return 1
  raiz=$(cd "$raiz" && pwd -P)
  senha=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
  for tentativa in 1 2 3 4 5 6 7 8; do
    porta=$(_servidor_firebird_porta_livre) || return 1
    _servidor_firebird_raiz "$raiz" "$porta" "$senha" || {
      echo "servidor_firebird: a raiz $raiz não pôde ser feita:" >&2
      cat "$raiz/criacao.out" >&2 2>/dev/null
      return 1
    }
    # -d keeps the server in the foreground with its standard descriptors, so
    # its listening socket never takes descriptor 0. The folders go in through
    # the environment: its options do not move the security database.
    FIREBIRD="$raiz" FIREBIRD_LOCK="$raiz/lock" setsid "$FB_SERVIDOR_PROGRAMA" -d \
      </dev/null >"$raiz/servidor.out" 2>&1 &
    pid=$!
    echo "$pid" >"$raiz/pid"
    # Waits on what the server does, not on a clock: it listens (confirmed),
    # dies, or another process holds the port (a bind that failed leaves it
    # running and deaf). A generous count of checks stops a server that never
    # comes up at all.
    estado=2
    for ((espera = 0; espera < 24000; espera++)); do
      _servidor_firebird_confirma "$pid" "$porta" "$senha"
      estado=$?
      [ "$estado" = 2 ] || break
      sleep 0.005
    done
    if [ "$estado" = 0 ]; then
      FB_SERVIDOR_RAIZ=$raiz FB_SERVIDOR_PORTA=$porta FB_SERVIDOR_PID=$pid FB_SERVIDOR_SENHA=$senha
      FB_SERVIDOR_DADOS=$raiz/dados FB_SERVIDOR_COPIAS=$raiz/copias FB_SERVIDOR_ENDERECO=127.0.0.1/$porta
      export FB_SERVIDOR_RAIZ FB_SERVIDOR_PORTA FB_SERVIDOR_PID FB_SERVIDOR_SENHA FB_SERVIDOR_DADOS \
        FB_SERVIDOR_COPIAS FB_SERVIDOR_ENDERECO
      return 0
    fi
    _servidor_firebird_encerra "$pid"
  done
  echo "servidor_firebird: o servidor não respondeu em nenhuma das portas tentadas" >&2
  cat "$raiz/servidor.out" >&2 2>/dev/null
  return 1
}

_servidor_firebird_encerra() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  # A server with open attachments takes a second or two; one whose shutdown
  # hangs (seen on a loaded machine: no attachment left, its threads waiting
  # for ever) is killed after a minute by the clock, not after a number of
  # checks, which a loaded machine stretches to many minutes.
  local desde=$SECONDS
  while _servidor_firebird_vivo "$pid"; do
    if ((SECONDS - desde >= 60)); then
      kill -KILL "$pid" 2>/dev/null
      break
    fi
    sleep 0.05
  done
  wait "$pid" 2>/dev/null
  return 0
}

# servidor_firebird_para [RAIZ]: stops the server started in RAIZ (the one
# servidor_firebird_inicia started when no RAIZ is given).
servidor_firebird_para() {
  local raiz=${1:-$FB_SERVIDOR_RAIZ} pid
  [ -n "$raiz" ] && [ -r "$raiz/pid" ] || return 0
  pid=$(cat "$raiz/pid")
  _servidor_firebird_encerra "$pid"
  rm -f "$raiz/pid"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -u
  case "${1:-}" in
    inicia)
      servidor_firebird_inicia "$2" || exit 1
      printf 'FB_SERVIDOR_RAIZ=%s\nFB_SERVIDOR_PORTA=%s\nFB_SERVIDOR_PID=%s\nFB_SERVIDOR_SENHA=%s\nFB_SERVIDOR_DADOS=%s\nFB_SERVIDOR_COPIAS=%s\n' \
        "$FB_SERVIDOR_RAIZ" "$FB_SERVIDOR_PORTA" "$FB_SERVIDOR_PID" "$FB_SERVIDOR_SENHA" \
        "$FB_SERVIDOR_DADOS" "$FB_SERVIDOR_COPIAS"
      ;;
    para) servidor_firebird_para "$2" ;;
    *) echo "uso: $0 inicia|para RAIZ" >&2; exit 2 ;;
  esac
fi
