# Sourced by the shell tests that run the installation guides' blocks as
# written: `bloco_documentado FONTE NOME` prints the shell block that a page of
# FONTE/docs marks "<!-- loja: NOME -->" (the first ```sh block after the mark).
# A mark found on no page, or on two, is an error: a test would otherwise run
# nothing, or the wrong copy, and still pass.
bloco_documentado() {
  local fonte=$1 nome=$2 marca paginas
  marca="<!-- loja: $nome -->"
  paginas=$(grep -lxF -- "$marca" "$fonte"/docs/*.md || true)
  if [ "$(printf '%s' "$paginas" | grep -c .)" -ne 1 ]; then
    echo "FALHOU: a marca \"$marca\" deve estar numa só página de docs/ (achada em: ${paginas:-nenhuma})" >&2
    return 1
  fi
  awk -v marca="$marca" '$0 == marca {achou = 1; next}
    achou && /^```sh/ {dentro = 1; next} dentro && /^```/ {exit} dentro {print}' "$paginas"
}

# `bloco_preparado FONTE NOME VALORES [ANTES [DEPOIS]]` prints that block as a
# test runs it: the block must be one `bash -euo pipefail <<'BLOCO'` …
# `BLOCO` here-document whose first inner line names its variables (pasted
# into root's shell, the shell reads it whole before running any of it, and a
# PARE ends it). VALORES replaces that line (it must name the same first
# variable); ANTES (the test's stand-ins for the machine's commands) follows
# it, and DEPOIS (the test's checks) comes last, all inside the block's own
# bash. Run the result with plain `bash`, as root's interactive shell would.
bloco_preparado() {
  local fonte=$1 nome=$2 valores=$3 antes=${4:-} depois=${5:-} texto linha2
  texto=$(bloco_documentado "$fonte" "$nome") || return 1
  linha2=$(sed -n 2p <<<"$texto")
  if [ "$(sed -n 1p <<<"$texto")" != "bash -euo pipefail <<'BLOCO'" ] || [ "$(tail -n 1 <<<"$texto")" != BLOCO ]; then
    echo "FALHOU: o bloco \"$nome\" não é um só bash -euo pipefail <<'BLOCO' … BLOCO (colado no shell do root, as linhas depois de um PARE rodariam)" >&2
    return 1
  fi
  if [ "${linha2%%=*}" != "${valores%%=*}" ]; then
    echo "FALHOU: o bloco \"$nome\" não começa nomeando ${valores%%=*}: $linha2" >&2
    return 1
  fi
  printf '%s\n' "bash -euo pipefail <<'BLOCO'" "$valores" "$antes"
  sed '1,2d;$d' <<<"$texto"
  printf '%s\n' "$depois" BLOCO
}
