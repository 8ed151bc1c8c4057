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
