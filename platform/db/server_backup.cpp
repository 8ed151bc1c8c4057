/*
 * Has a Firebird server back up one of its own databases and brings back the account it gives of
 * the work. BackupPeloServidor splits the address, attaches to that server's service manager,
 * starts the backup and then queries line after line until the service has no more. Success is
 * judged from those lines, since a failed backup also just stops talking. MotivoSemDireitoDeBackup
 * is a separate question, asked over an ordinary connection, that can be put before the backup
 * starts.
 */
#include "platform/db/server_backup.h"

#include <ibase.h>

#include <cstring>
#include <string_view>

#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace platform::db {
namespace {

// Builds a service parameter block: one leading byte, then tagged values in the order the methods
// are called. The width of a value's length differs between attach and action parameters, so Curto
// and Longo are not interchangeable.
class Spb {
 public:
  explicit Spb(char primeiro) { bytes_.push_back(primeiro); }
  void Byte(char c) { bytes_.push_back(c); }
  // Attach parameters: one length byte.
  void Curto(char tag, const std::string& valor) {
    // An empty value leaves out its tag as well, so a connection without a role sends no role
    // parameter.
    if (valor.empty()) return;
    // 255 is the largest length one byte can hold.
    if (valor.size() > 255) ThrowUsage("parâmetro do serviço longo demais");
    bytes_.push_back(tag);
    bytes_.push_back(static_cast<char>(valor.size()));
    bytes_.append(valor);
  }
  // Action parameters: two length bytes.
  void Longo(char tag, const std::string& valor) {
    if (valor.size() > 65535) ThrowUsage("parâmetro do serviço longo demais");
    bytes_.push_back(tag);
    // The low byte goes first: a length of 300 (0x012C) is written as 0x2C, 0x01.
    bytes_.push_back(static_cast<char>(valor.size() & 0xFF));
    bytes_.push_back(static_cast<char>((valor.size() >> 8) & 0xFF));
    bytes_.append(valor);
  }
  void Inteiro(char tag, uint32_t valor) {
    bytes_.push_back(tag);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((valor >> (8 * i)) & 0xFF));
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Detaches from the service when it goes out of scope, including when an error is thrown halfway.
// A handle of 0 means that the attach did not succeed. The result of the detach is dropped,
// because a destructor must not throw.
struct Servico {
  isc_svc_handle handle = 0;
  ~Servico() {
    if (handle == 0) return;
    ISC_STATUS_ARRAY status{};
    isc_service_detach(status, &handle);
  }
};

}  // namespace

bool SepararServidor(const std::string& database, std::string& servidor, std::string& caminho) {
  if (!NomeiaServidor(database)) return false;
  const auto doisPontos = database.find(':');
  if (doisPontos == std::string::npos || database.find("://") != std::string::npos) return false;
  servidor = database.substr(0, doisPontos);
  caminho = database.substr(doisPontos + 1);
  // When a half is empty the answer is false although both outputs have been written; callers
  // should use them only after true.
  return !servidor.empty() && !caminho.empty();
}

std::string MotivoSemDireitoDeBackup(Connection& conexao) {
  Transaction t(conexao);
  // The owner of the system table RDB$DATABASE is taken as the owner of the database. RDB$DATABASE
  // has a single row, so one Fetch is enough.
  Statement s(t,
              "SELECT TRIM(CURRENT_USER), TRIM(CURRENT_ROLE), "
              "(SELECT FIRST 1 TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RDB$DATABASE') "
              "FROM RDB$DATABASE");
  s.Execute();
  s.Fetch();
  const std::string usuario = s.GetText(0).value_or("");
  const std::string papel = s.GetText(1).value_or("");
  const std::string dono = s.GetText(2).value_or("");
  s.CloseCursor();
  t.Commit();
  if (usuario == "SYSDBA" || usuario == dono || papel == "RDB$ADMIN") return {};
  return "O usuário " + usuario + " não pode fazer a cópia de segurança pelo servidor: só o SYSDBA, o dono do "
         "banco de dados (" + dono + ") ou um usuário que conecte com o papel RDB$ADMIN. Nada foi alterado. Como "
         "administrador do servidor, conceda o papel no banco de dados (GRANT RDB$ADMIN TO " + usuario +
         ") e informe RoleName=RDB$ADMIN na seção [DBConfig] do varejon.ini.";
}

std::vector<std::string> BackupPeloServidor(const ConnectionParams& params, const std::string& arquivoNoServidor) {
  std::string servidor, caminho;
  if (!SepararServidor(params.database, servidor, caminho)) {
    ThrowUsage("o banco de dados não é de um servidor (servidor:caminho): " + params.database);
  }
  // The two version bytes must come before the tagged parameters.
  Spb anexo(isc_spb_version);
  anexo.Byte(isc_spb_current_version);
  anexo.Curto(isc_spb_user_name, params.user);
  anexo.Curto(isc_spb_password, params.password);
  anexo.Curto(isc_spb_sql_role_name, params.role);
  // The service manager of the server named, never this machine's engine.
  anexo.Curto(isc_spb_config, "Providers=Remote");
  const std::string nomeServico = servidor + ":service_mgr";
  Servico servico;
  ISC_STATUS_ARRAY status{};
  isc_service_attach(status, 0, nomeServico.c_str(), &servico.handle, static_cast<unsigned short>(anexo.Bytes().size()),
                     anexo.Bytes().data());
  ThrowOnError(status, "service attach");

  Spb acao(isc_action_svc_backup);
  acao.Longo(isc_spb_dbname, caminho);
  acao.Longo(isc_spb_bkp_file, arquivoNoServidor);
  // Asks for the line-by-line account. Without it there would be no closing line for the success
  // test below to find.
  acao.Byte(isc_spb_verbose);
  isc_service_start(status, &servico.handle, nullptr, static_cast<unsigned short>(acao.Bytes().size()),
                    acao.Bytes().data());
  ThrowOnError(status, "service start");

  // The service's account, line by line, until it has nothing more: the
  // backup has then ended, well or not.
  std::vector<std::string> linhas;
  const char pedido[] = {isc_info_svc_line};
  for (;;) {
    char resposta[16384] = {};
    isc_service_query(status, &servico.handle, nullptr, 0, nullptr, sizeof pedido, pedido, sizeof resposta, resposta);
    ThrowOnError(status, "service query");
    const char* p = resposta;
    // A reply holds the item byte, a two-byte length and the text. Another first byte or a length
    // of zero ends the account.
    if (*p != isc_info_svc_line) break;
    ++p;
    const auto tamanho = static_cast<unsigned short>(isc_vax_integer(p, 2));
    p += 2;
    if (tamanho == 0) break;
    linhas.emplace_back(p, tamanho);
  }
  // A failed backup ends its account with the error and without closing the
  // file: that is how the service says it failed.
  bool fechou = false;
  for (const std::string& linha : linhas) {
    if (linha.find("closing file, committing, and finishing") != std::string::npos) fechou = true;
  }
  if (!fechou) {
    std::string texto;
    // The error quotes at most the last five lines: with 12 lines it starts at index 7, with 3 at
    // index 0. The size is tested first because an unsigned subtraction would wrap around.
    for (size_t i = linhas.size() > 5 ? linhas.size() - 5 : 0; i < linhas.size(); ++i) {
      if (!texto.empty()) texto += " / ";
      texto += linhas[i];
    }
    throw DbError(ErrorKind::kOther, "o servidor não concluiu a cópia de segurança: " +
                                         (texto.empty() ? std::string("sem resposta") : texto));
  }
  return linhas;
}

}  // namespace platform::db
