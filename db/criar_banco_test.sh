#!/usr/bin/env bash
# db/criar_banco.sh gives a database folder it makes to the programs' shared
# group, set-group-ID (mode 2770), and the database file that group, when the
# group exists; without it the folder is made as before. This user's own
# group stands in for "varejon", which a test cannot make.
# Usage: criar_banco_test.sh SOURCE_DIR
set -uo pipefail
fonte=$1
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
falhou=0
falha() { echo "FALHOU: $*"; falhou=1; }
grupo=$(id -gn)
vazio=$pasta/vazio.sql
echo "SET SQL DIALECT 1;" > "$vazio"

VAREJON_GRUPO=$grupo bash "$fonte/db/criar_banco.sh" "$pasta/loja/dados/varejon.gdb" "$vazio" || falha "criar_banco.sh com o grupo"
[ "$(stat -c '%a %G' "$pasta/loja/dados")" = "2770 $grupo" ] ||
  falha "pasta nova: $(stat -c '%a %G' "$pasta/loja/dados"), não 2770 $grupo"
[ "$(stat -c '%a %G' "$pasta/loja/dados/varejon.gdb")" = "660 $grupo" ] ||
  falha "banco: $(stat -c '%a %G' "$pasta/loja/dados/varejon.gdb"), não 660 $grupo"

# Without the group: the folder as the umask makes it, no set-group-ID.
VAREJON_GRUPO=sem-grupo-varejon-$$ bash "$fonte/db/criar_banco.sh" "$pasta/outra/varejon.gdb" "$vazio" ||
  falha "criar_banco.sh sem o grupo"
[ ! -g "$pasta/outra" ] || falha "pasta sem o grupo ficou set-group-ID"
[ -f "$pasta/outra/varejon.gdb" ] || falha "banco sem o grupo não foi feito"

# An existing database is never replaced, unless the caller asks for it.
antes=$(md5sum < "$pasta/outra/varejon.gdb")
if bash "$fonte/db/criar_banco.sh" "$pasta/outra/varejon.gdb" "$vazio" 2> "$pasta/erro.txt"; then
  falha "criar_banco.sh substituiu um banco existente"
fi
grep -q "já existe" "$pasta/erro.txt" || falha "criar_banco.sh não disse que o banco existe: $(cat "$pasta/erro.txt")"
[ "$(md5sum < "$pasta/outra/varejon.gdb")" = "$antes" ] || falha "o banco existente foi mexido"
bash "$fonte/db/criar_banco.sh" --substituir "$pasta/outra/varejon.gdb" "$vazio" || falha "criar_banco.sh --substituir falhou"
[ "$(md5sum < "$pasta/outra/varejon.gdb")" != "$antes" ] || falha "--substituir não refez o banco"
exit $falhou
