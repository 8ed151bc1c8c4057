#!/usr/bin/env bash
# The server's clean-up of dbupgrader's backups (scripts/podar-copias-servidor.sh):
# the newest of each database kept by the stamp in the name, the older ones
# removed, databases whose names read alike told apart by their paths' hash, the unnamed backups of earlier versions as one database of their
# own, and nothing else in the folder touched.
# Usage: podar_copias_test.sh SOURCE_DIR
set -uo pipefail
fonte=$1
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
falhou=0
falha() { echo "FALHOU: $*"; falhou=1; }

for dia in 01 02 03 04; do
  touch "$pasta/varejon_loja_202601${dia}120000_abc123.fbk" "$pasta/varejon_Loja-Centro_202512${dia}090000_0f0f0f.fbk"
  touch "$pasta/varejon_202511${dia}080000_123456.fbk"
  # Two databases whose names read alike ("loja_a" and "loja-a"), told apart
  # by the start of their paths' hash: each keeps its own newest.
  touch "$pasta/varejon_loja-a_0a1b2c3d_202602${dia}100000_aaaaaa.fbk" "$pasta/varejon_loja-a_9f8e7d6c_202603${dia}100000_bbbbbb.fbk"
done
# The oldest of one of them looks newest on disk: the stamp decides.
touch -d '2030-01-01' "$pasta/varejon_loja-a_9f8e7d6c_20260301100000_bbbbbb.fbk"
# Not backups of ours, or not files: left alone whatever their age.
touch "$pasta/outro_20200101000000_abcdef.fbk" "$pasta/varejon_loja_2020.fbk"
mkdir "$pasta/varejon_loja_20200101000000_abcdef.fbk"
ln -s /etc/passwd "$pasta/varejon_loja_20190101000000_abcdef.fbk"
# A newer file made earlier: the name's stamp decides, not the file's time.
touch -d '2001-01-01' "$pasta/varejon_loja_20260105120000_ffffff.fbk"

saida=$(bash "$fonte/scripts/podar-copias-servidor.sh" "$pasta" 2) || falha "o script falhou: $saida"
esperado="outro_20200101000000_abcdef.fbk
varejon_20251103080000_123456.fbk
varejon_20251104080000_123456.fbk
varejon_Loja-Centro_20251203090000_0f0f0f.fbk
varejon_Loja-Centro_20251204090000_0f0f0f.fbk
varejon_loja-a_0a1b2c3d_20260203100000_aaaaaa.fbk
varejon_loja-a_0a1b2c3d_20260204100000_aaaaaa.fbk
varejon_loja-a_9f8e7d6c_20260303100000_bbbbbb.fbk
varejon_loja-a_9f8e7d6c_20260304100000_bbbbbb.fbk
varejon_loja_2020.fbk
varejon_loja_20190101000000_abcdef.fbk
varejon_loja_20200101000000_abcdef.fbk
varejon_loja_20260104120000_abc123.fbk
varejon_loja_20260105120000_ffffff.fbk"

restou=$(ls -A "$pasta" | LC_ALL=C sort)
[ "$restou" = "$(echo "$esperado" | LC_ALL=C sort)" ] || falha "ficaram:
$restou
deveriam ficar:
$esperado"
[ -f /etc/passwd ] || falha "o script seguiu um link"
echo "$saida" | grep -q "11 cópia(s) antiga(s) removida(s)" || falha "a conta não diz 11 removidas: $saida"

# A folder given without its full path, or a count that is no number, changes nothing.
for argumentos in "relativa" "$pasta 0" "$pasta x"; do
  # shellcheck disable=SC2086
  bash "$fonte/scripts/podar-copias-servidor.sh" $argumentos > /dev/null 2>&1
  [ $? = 2 ] || falha "\"$argumentos\" não foi recusado"
done
[ "$(ls -A "$pasta" | LC_ALL=C sort)" = "$restou" ] || falha "uma chamada recusada mudou a pasta"
exit $falhou
