#!/usr/bin/env bash
# Checks `bench_dfe_sign --validar` against xmlsec1 on documents it signs
# itself: a note, the same note changed after signing, and a lot of two events.
# Usage: bench_dfe_sign_validar_test.sh BENCH FIXTURE.xml
set -euo pipefail
bench=$1
fixture=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=EMPRESA TESTE LTDA:12345678000195" 2>/dev/null
openssl pkcs12 -export -inkey key.pem -in cert.pem -out cert.pfx -passout pass:senha

falhou=0
espera() {  # espera NOME RC_ESPERADO SAIDA_ESPERADA DOC
  local saida rc=0
  saida=$("$bench" --validar "$4") || rc=$?
  if [[ $rc != "$2" || $saida != "$3" ]]; then
    echo "FALHOU $1: rc=$rc saída=[$saida], esperado rc=$2 saída=[$3]"
    falhou=1
  fi
}
xmlsec() {  # xmlsec NOME RC_ESPERADO DOC
  local rc=0
  xmlsec1 --verify --id-attr:Id infNFe --trusted-pem cert.pem "$3" >/dev/null 2>&1 || rc=$?
  if [[ $rc != 0 ]]; then rc=1; fi
  if [[ $rc != "$2" ]]; then
    echo "FALHOU $1: xmlsec1 rc=$rc, esperado $2"
    falhou=1
  fi
}

"$bench" "$fixture" cert.pfx senha nota.xml
espera nota 0 valid nota.xml
xmlsec nota 0 nota.xml

sed 's/CAMISETA/KAMISETA/' nota.xml > alterada.xml
espera alterada 1 'DigestValue não confere. Conteúdo de "infNFe" foi alterado' alterada.xml
xmlsec alterada 1 alterada.xml

evento() {
  echo "<evento versao=\"1.00\"><infEvento Id=\"ID110110352401123456780001956500100000000111234567800$1\">"\
"<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ>"\
"<chNFe>35240112345678000195650010000000011123456780</chNFe><dhEvento>2024-01-15T10:30:00-03:00</dhEvento>"\
"<tpEvento>110110</tpEvento><nSeqEvento>$1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"\
"<descEvento>Carta de Correcao</descEvento><xCorrecao>Correcao numero $1</xCorrecao><xCondUso>Uso</xCondUso>"\
"</detEvento></infEvento></evento>"
}
echo "<?xml version=\"1.0\" encoding=\"UTF-8\"?><envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote>$(evento 1)$(evento 2)</envEvento>" > lote.xml
"$bench" lote.xml cert.pfx senha lote_assinado.xml
espera lote 0 valid lote_assinado.xml
sed 's/Correcao numero 2/Correcao numero 3/' lote_assinado.xml > lote_alterado.xml
espera lote-alterado 1 '<evento> 2: DigestValue não confere. Conteúdo de "infEvento" foi alterado' lote_alterado.xml

exit $falhou
