#!/usr/bin/env bash
# What the shell tests run by root share before their own steps: the skip
# when not root, the tools they need, the failure mark that lets a test go on
# and report every fault, and a temporary root with a Firebird server of the
# test's own (platform/testing/servidor_firebird.sh).
#
# Sourced after the test set `fonte` (the source tree):
#   . "$fonte/platform/testing/teste_de_root.sh"
#   teste_precisa_root "why root is needed"  # "SKIPPED: ..." and exit 77 when not root
#   teste_precisa strace isql-fb ...         # "FALHOU: X ausente" and exit 1 for a missing tool
#   teste_raiz_com_servidor                  # $raiz (0755) and the server in $raiz/servidor,
#                                            # both gone at exit
#   falha "what went wrong"                  # printed; the test ends with exit $falhou

falhou=0
falha() { echo "FALHOU: $*"; falhou=1; }

teste_precisa_root() {
  if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: $1"
    exit 77
  fi
}

teste_precisa() {
  local ferramenta
  for ferramenta in "$@"; do
    command -v "$ferramenta" >/dev/null || { echo "FALHOU: $ferramenta ausente (scripts/install-deps.sh)"; exit 1; }
  done
}

_teste_encerra() {
  servidor_firebird_para
  rm -rf "$raiz"
}

teste_raiz_com_servidor() {
  raiz=$(mktemp -d)
  chmod 755 "$raiz"
  . "$fonte/platform/testing/servidor_firebird.sh"
  trap _teste_encerra EXIT
  servidor_firebird_inicia "$raiz/servidor" || { echo "FALHOU: o servidor de teste não começou"; exit 1; }
}
