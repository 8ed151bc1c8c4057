#!/usr/bin/env bash
# Every shell block of several lines in the installation guides is pasted
# into root's interactive shell: it must be one `bash -euo pipefail <<'BLOCO'`
# here-document, which the shell reads whole before running any of it, so a
# failing line or a PARE ends the block whatever the terminal does with the
# paste (line by line, the lines after a PARE would run in root's shell).
# No command of the guides has the administrator type a password into the
# pasted text (ISC_PASSWORD=…, -password …): it would stay in root's shell
# history; a command that needs one asks for it (read -rs from /dev/tty).
# Usage: blocos_colaveis_test.sh SOURCE_DIR
set -uo pipefail
fonte=$1
falhou=0
for pagina in "$fonte"/docs/install*.md; do
  while IFS=$'\x1f' read -r linhas linha primeira ultima; do
    [ "$linhas" -gt 1 ] || continue
    if [ "$primeira" != "bash -euo pipefail <<'BLOCO'" ] || [ "$ultima" != BLOCO ]; then
      echo "FALHOU: ${pagina#"$fonte"/}:$linha: o bloco de $linhas linhas não é um só bash -euo pipefail <<'BLOCO' … BLOCO: $primeira"
      falhou=1
    fi
  done < <(awk '/^```(sh|bash|shell)[[:space:]]*$/ { dentro = 1; n = 0; inicio = NR; next }
    dentro && /^```/ { printf "%d\037%d\037%s\037%s\n", n, inicio, primeira, ultima; dentro = 0; next }
    dentro { if (!n) primeira = $0; ultima = $0; n++ }' "$pagina")
done
for pagina in "$fonte"/docs/install*.md; do
  while IFS= read -r achado; do
    echo "FALHOU: ${pagina#"$fonte"/}:${achado%%:*}: uma senha digitada no comando fica no histórico do shell de root; peça-a com read -rs de /dev/tty: ${achado#*:}"
    falhou=1
  done < <(grep -nE '(PASSWORD=|-pas(sword)?[[:space:]]+)(…|\.\.\.|<|SENHA)' "$pagina")
done
exit $falhou
