#!/usr/bin/env bash
# Checks that a program finds the published NF-e schemas and service addresses
# and the embedded engine's settings and lock folder beside it, in the build
# tree and in an installation made from it; the installation also carries Qt's
# Portuguese texts.
# Usage: programs_test.sh SOURCE_DIR BUILD_DIR PROGRAM
set -euo pipefail
source_dir=$1
build_dir=$2
program=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

falhou=0
confere() {  # confere DESCRIÇÃO PASTA_DO_PROGRAMA
  if ! diff -r "$source_dir/nfe_component/schemas/PL_009_V4" "$2/Schemas" >/dev/null; then
    echo "FALHOU $1: $2/Schemas difere dos esquemas publicados"
    falhou=1
  fi
  if ! diff -r "$source_dir/nfe_component/services" "$2/Servicos" >/dev/null; then
    echo "FALHOU $1: $2/Servicos difere dos endereços publicados"
    falhou=1
  fi
  if ! cmp -s "$source_dir/platform/db/firebird/firebird.conf" "$2/firebird/firebird.conf" ||
     [[ ! -s "$2/firebird/intl/libfbintl.so" ]]; then
    echo "FALHOU $1: $2/firebird não é a raiz do motor embutido (firebird.conf e os conjuntos de caracteres de intl/)"
    falhou=1
  fi
  # The lock folder of the root's owner: the engine opens its files there by
  # fixed names, following links, so nobody else may write in it.
  local travas=$2/firebird/travas
  if [[ ! -d $travas ]] || [[ $(stat -L -c %a "$travas") != 700 ]]; then
    echo "FALHOU $1: $travas não é a pasta de travas do motor só do seu dono (0700): $(stat -L -c %a "$travas" 2>&1)"
    falhou=1
  fi
}

confere "árvore de build" "$(dirname "$program")"

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
nome=$(basename "$program")
if [[ ! -x "$prefix/bin/$nome" ]]; then
  echo "FALHOU instalação: $prefix/bin/$nome ausente"
  falhou=1
fi
confere "instalação" "$prefix/bin"
if [[ ! -s "$prefix/bin/translations/qtbase_pt_BR.qm" ]]; then
  echo "FALHOU instalação: $prefix/bin/translations/qtbase_pt_BR.qm ausente (qt6-translations-l10n)"
  falhou=1
fi
exit $falhou
