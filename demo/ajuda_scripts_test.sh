#!/usr/bin/env bash
# Every script of scripts/ answers --help with its usage and does nothing
# else, and the scripts that take a count or no arguments refuse a wrong one
# before they install or build anything (fuzz.sh once took "--help" for its
# seconds and started a build). Each runs from a copy of scripts/ in a
# private folder, so anything one wrote would show there.
set -euo pipefail
origem=$(cd "$(dirname "$0")/../scripts" && pwd)
raiz=$(mktemp -d)
trap 'rm -rf "$raiz"' EXIT
cp -r "$origem" "$raiz/scripts"
falhou=0
antes=$(cd "$raiz" && find . | sort)
for script in "$raiz"/scripts/*.sh; do
  nome=$(basename "$script")
  if ! saida=$(cd / && PATH=/nonexistent:$PATH bash "$script" --help 2>&1); then
    echo "FALHOU: $nome --help terminou com erro"; falhou=1
  elif [ "$(printf '%s\n' "$saida" | grep -c .)" -lt 1 ]; then
    echo "FALHOU: $nome --help não disse nada"; falhou=1
  fi
done
for caso in "fuzz.sh --help-me" "fuzz.sh abc" "fuzz.sh 0" "test.sh x" "bancos-do-usuario.sh" "bancos-do-usuario.sh a"; do
  read -r nome argumentos <<<"$caso"
  # shellcheck disable=SC2086
  if (cd / && bash "$raiz/scripts/$nome" $argumentos >/dev/null 2>&1); then
    echo "FALHOU: $caso foi aceito"; falhou=1
  else
    codigo=$?
    [ "$codigo" = 2 ] || { echo "FALHOU: $caso terminou com $codigo, não 2 (uso)"; falhou=1; }
  fi
done
depois=$(cd "$raiz" && find . | sort)
if [ "$antes" != "$depois" ]; then
  echo "FALHOU: os scripts escreveram:"; diff <(echo "$antes") <(echo "$depois") || true; falhou=1
fi
[ $falhou = 0 ] && echo "ajuda dos scripts: ok"
exit $falhou
