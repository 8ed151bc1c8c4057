// The NFC-e queue rules every uplinker applies, kept in the database
// (UPLINKER_REGRAS_FILA, one row): the queue passes between uplinkers of
// several OS users, each with its own run-time folder, and a rejection must
// be treated the same whichever of them holds it. The text is the rule ini
// itself (sections RETIRAR_FILA_ERRO and RETIRAR_FILA_SUCESSO). Until the
// row exists, the first holder whose run-time uplinker.ini has rules stores
// them there, so the rules a shop wrote before are kept. Any thread, on the
// caller's connection.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/connection.h"

namespace transmitter {

// The NFC-e log's lines: rules imported (followed by the file's path), rules
// not read (followed by the database's reason).
inline constexpr char kRegrasFilaImportadas[] =
    "Regras de remoção da fila gravadas no banco de dados, valendo para todos os usuários, a partir de ";
inline constexpr char kRegrasFilaNaoLidas[] =
    "Regras de remoção da fila não lidas do banco de dados; a nota continua na fila: ";

// Once per start of a holder whose run-time uplinker.ini has rules other than
// the database's (followed by the file's path): the file's are not applied.
inline constexpr char kRegrasFilaArquivoIgnorado[] =
    "Regras de remoção da fila: valem as do banco de dados, para todos os usuários; as deste arquivo são "
    "diferentes e não são aplicadas (para mudar as regras, use a janela GERENCIAMENTO FILA NFC-E): ";

// The rules' text in the database; nothing when no row was stored yet.
// Throws DbError when the table cannot be read.
std::optional<std::string> LerRegrasFilaDoBanco(const platform::db::Connection& conexao);

// Stores `texto` as the rules of every holder, replacing what was there.
// `origem` says where it came from (the editor, an imported file) for whoever
// looks at the row. Throws DbError.
void GravarRegrasFilaNoBanco(const platform::db::Connection& conexao, std::string_view texto,
                             std::string_view origem);

// Stores `texto` as GravarRegrasFilaNoBanco does, but only while the
// database still holds `lidas` (nothing: no row), the rules an editor showed:
// a save of another editor since then is not overwritten unseen. False, with
// nothing written, when they changed. Throws DbError.
bool GravarRegrasFilaSeNaoMudaram(const platform::db::Connection& conexao, std::string_view texto,
                                  std::string_view origem, const std::optional<std::string>& lidas);

struct RegrasFilaEmVigor {
  std::string texto;
  // True when this call stored the ini's rules in the database.
  bool importadas = false;
  // True when the database's rules apply and the ini has rules that differ
  // from them (the same rules written otherwise do not count).
  bool arquivoDiferente = false;
};

// The rules to apply: the database's; with no row yet, the rules of `ini`
// (the run-time uplinker.ini) when it has any, stored first in the database
// (a holder that stored them meanwhile wins: its rules are the ones read).
// No row and no rules in the file: no rule, and nothing stored, so a later
// holder's file still counts. Throws DbError when the database fails.
RegrasFilaEmVigor LerRegrasFilaEmVigor(const platform::db::Connection& conexao, const std::filesystem::path& ini);

// What the queue-rule editor shows: the database's rules, or with no row
// yet the file's that the next holder would import. Writes nothing.
std::string RegrasFilaParaEditar(const platform::db::Connection& conexao, const std::filesystem::path& ini);

struct RegrasFilaEmEdicao {
  // What the editor shows, as RegrasFilaParaEditar.
  std::string texto;
  // What the database held as it was read (nothing: no row), for
  // GravarRegrasFilaSeNaoMudaram.
  std::optional<std::string> doBanco;
};
RegrasFilaEmEdicao LerRegrasFilaParaEdicao(const platform::db::Connection& conexao, const std::filesystem::path& ini);

}  // namespace transmitter
