/*
 * Runs SQL for a program through one helper object, deciding for each call which transaction the
 * work belongs to. Queries and statements pass through InTransaction, which picks the operation
 * scope, then an active StartCommit transaction, then a short one that commits itself. RunSelect
 * turns rows into separator-joined texts that Buscar_Coluna takes apart again. Sequence members
 * build on the same path but create a missing generator in a separate transaction. Failures come
 * back as text or false, except inside a scope, where queries and statements rethrow so the
 * operation can stop.
 */
#include "shared/funcoes/funcoes.h"

#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "platform/core/ascii_text.h"
#include "platform/core/file_gate.h"
#include "platform/core/paths.h"
#include "platform/db/error.h"
#include "platform/db/identifier.h"
#include "platform/db/statement.h"

namespace shared {

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr char kCr[] = "\r";

// The SQL follows the message so a reported failure shows the statement behind it: "msg" and
// "SELECT 1" give "msg", CRLF, "SELECT 1", CRLF. The closing CRLF lets ExecuteScript append its
// own line.
std::string ErroComSql(const std::exception& e, std::string_view sql) {
  return std::string(e.what()) + kCrLf + std::string(sql) + kCrLf;
}

// Generator names come from code and ids, but they are spliced into DDL
// (a generator name cannot be a parameter): only plain names pass.
constexpr size_t kMaxGeneratorNameLength = 31;

bool IsGeneratorName(std::string_view name) {
  return platform::db::IsPlainIdentifier(name, kMaxGeneratorNameLength);
}

constexpr int kCriacaoSequenciaTimeout = 5;  // seconds

// Lets pending window events run: through the hook when one is set, else
// through the program's dialogs, which run those of the user-interface thread
// and nothing on a worker's thread.
void ProcessaMensagensPendentes(const std::function<void()>& hook, platform::Dialogs* dialogs) {
  if (hook) {
    hook();
  } else if (dialogs != nullptr) {
    dialogs->ProcessaMensagens();
  }
}

// One mutex serves the helpers of all threads; a member mutex would not do, since each thread has
// its own TFuncoes. It is not recursive, so nothing run while holding it may call
// ProximoValorSequencia again.
std::mutex& GeneratorCreationMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

// Both pointers are kept for later calls, so a non-null dialogs or log must outlive the helper.
TFuncoes::TFuncoes(platform::Dialogs* dialogs, const platform::LogWriter* log) : dialogs_(dialogs), log_(log) {}

// Because an open transaction is rolled back here, its connection must still exist when the helper
// is destroyed.
TFuncoes::~TFuncoes() = default;  // the Transaction destructor rolls back

void TFuncoes::SetTransact(std::unique_ptr<platform::db::Transaction> value) { transact_ = std::move(value); }

void TFuncoes::Registra(std::string texto) {
  // Stored before the log is tried, so UltimoErro has the text even when the write throws. Only
  // the log entry carries the "TFuncoes->" prefix.
  ultimoErro_ = std::move(texto);
  if (log_ != nullptr) {
    try {
      log_->Write("TFuncoes->" + ultimoErro_);
    } catch (const std::exception&) {
      // The failure is still returned to the caller and kept in UltimoErro.
    }
  }
}

// ---- Transactions -------------------------------------------------------------

bool TFuncoes::StartCommit() {
  if (transact_ && transact_->IsActive()) return true;
  if (conexao_ == nullptr) platform::db::ThrowUsage("TFuncoes sem conexão com o banco de dados");
  // Also replaces a Transact that has already ended; work done in that one is not resumed.
  transact_ = std::make_unique<platform::db::Transaction>(*conexao_, opcoesTransacao_);
  return true;
}

bool TFuncoes::Commit() {
  if (!transact_) return true;
  if (!transact_->IsActive()) return false;
  try {
    transact_->Commit();
  } catch (const std::exception& e) {
    Registra(std::string("Falha ao confirmar a transação: ") + e.what());
    return false;
  }
  // Reached only after a successful commit. Clearing earlier would destroy the transaction the
  // owner still needs for Rollback after a failure.
  transact_.reset();
  return true;
}

bool TFuncoes::Rollback() {
  if (!transact_) return true;
  // Ownership moves to a local first, so Transact is already empty if Rollback throws and the next
  // StartCommit begins afresh.
  std::unique_ptr<platform::db::Transaction> t = std::move(transact_);
  if (t->IsActive()) t->Rollback();
  return true;
}

template <typename Fn>
void TFuncoes::InTransaction(Fn&& fn) {
  if (escopo_ != nullptr) {
    // An ended scope is an error and does not fall through to the cases below: there the statement
    // would be committed on its own, outside the operation it belongs to.
    if (!escopo_->IsActive()) platform::db::ThrowUsage("TFuncoes: a transação da operação já foi encerrada");
    fn(*escopo_);
    return;
  }
  if (transact_ && transact_->IsActive()) {
    fn(*transact_);
    return;
  }
  if (conexao_ == nullptr || !conexao_->IsOpen()) {
    platform::db::ThrowUsage("TFuncoes sem conexão com o banco de dados");
  }
  // Outside StartCommit every statement commits on its own, as the programs'
  // data-access layer did.
  platform::db::Transaction own(*conexao_, opcoesTransacao_);
  // If fn throws, Commit is skipped and the destructor of own rolls the work back.
  fn(own);
  own.Commit();
}

// InTransaction is a private template defined in this source file; this wrapper gives code
// elsewhere the same choice of transaction.
void TFuncoes::EmTransacao(const std::function<void(platform::db::Transaction&)>& fn) { InTransaction(fn); }

// ---- Queries ------------------------------------------------------------------

bool TFuncoes::RunSelect(std::string_view sql, const platform::db::Params& params, std::vector<std::string>& lista,
                         std::string& erro, std::string_view separador, bool& anyRow) {
  erro.clear();
  lista.clear();
  anyRow = false;
  try {
    InTransaction([&](platform::db::Transaction& t) {
      platform::db::Statement s(t, sql);
      for (const auto& [name, value] : params) s.Set(name, value);
      s.Execute();
      while (s.Fetch()) {
        // Set before the row is filtered, so anyRow counts rows that never reach lista.
        anyRow = true;
        std::string linha;
        for (int i = 0; i < s.ColumnCount(); ++i) {
          // Every column is closed by the separator, the last one too: values "7" and "" with ";"
          // give "7;;". One empty column gives just ";", which the test below leaves out, while
          // two empty ones give ";;" and are kept.
          linha += platform::db::FormatValue(s.Get(i));
          linha += separador;
        }
        if (linha != separador) lista.push_back(std::move(linha));
      }
    });
    return true;
  } catch (const std::exception& e) {
    // erro is filled before the rethrow, so a scope's caller finds it set as well. Rows fetched
    // before the failure stay in lista, so its content means nothing unless the call succeeded.
    erro = ErroComSql(e, sql);
    if (escopo_ != nullptr) throw;
    return false;
  }
}

bool TFuncoes::SelectSQL(std::string_view sql, std::vector<std::string>& lista, std::string& erro,
                         std::string_view separador) {
  bool anyRow = false;
  return RunSelect(sql, {}, lista, erro, separador, anyRow);
}

bool TFuncoes::SelectSQL(std::string_view sql, const platform::db::Params& params, std::vector<std::string>& lista,
                         std::string& erro, std::string_view separador) {
  bool anyRow = false;
  return RunSelect(sql, params, lista, erro, separador, anyRow);
}

bool TFuncoes::SelectSQL(std::string_view campos, std::string_view tabela, std::string_view condicao,
                         std::vector<std::string>& lista, std::string& erro, std::string_view separador) {
  std::string sql = std::string("SELECT") + kCrLf + std::string(campos) + kCrLf + "FROM" + kCrLf +
                    std::string(tabela) + kCrLf;
  // The three parts are joined as plain SQL text with no parameters; values that come from outside
  // belong in the overload taking Params.
  if (!condicao.empty()) sql += std::string("WHERE") + kCrLf + std::string(condicao) + kCrLf;
  bool anyRow = false;
  bool ok = RunSelect(sql, {}, lista, erro, separador, anyRow);
  // Tests anyRow and not lista: a single row holding one empty column gives true with an empty
  // lista.
  return ok && anyRow;
}

bool TFuncoes::ExecuteSQL(std::string_view sql, std::string& erro) { return ExecuteSQL(sql, {}, erro); }

bool TFuncoes::ExecuteSQL(std::string_view sql, const platform::db::Params& params, std::string& erro) {
  erro.clear();
  // Reset on every call, so FalhouPorTrava speaks only of the latest statement.
  falhouPorTrava_ = false;
  try {
    InTransaction([&](platform::db::Transaction& t) { t.Execute(sql, params); });
    return true;
  } catch (const std::exception& e) {
    const auto* falhaBanco = dynamic_cast<const platform::db::DbError*>(&e);
    // Only a DbError of kind kUpdateConflict counts as a lock failure. The flag is set before the
    // rethrow, so it can be read after an exception inside a scope too.
    falhouPorTrava_ = falhaBanco != nullptr && falhaBanco->Kind() == platform::db::ErrorKind::kUpdateConflict;
    erro = ErroComSql(e, sql);
    if (escopo_ != nullptr) throw;
    return false;
  }
}

// Each line goes through InTransaction by itself. With neither a scope nor an active Transact, the
// lines before a failing one are already committed; call StartCommit first if the script must be
// undone as a whole.
bool TFuncoes::ExecuteScript(const std::vector<std::string>& linhas, std::string& erro) {
  erro.clear();
  const size_t count = linhas.size();
  for (size_t i = 0; i < count; ++i) {
    if (!linhas[i].empty()) {
      std::string erroLinha;
      if (!ExecuteSQL(linhas[i], erroLinha)) {
        erro += erroLinha;
        // Positions count from 0 and include empty lines: the second of three lines failing reads
        // "1/2".
        erro += "ERRO NA LINHA : " + std::to_string(i) + "/" + std::to_string(count - 1) +
                " DURANTE EXECUÇÃO DO SCRIPT.";
        return false;
      }
    }
    if (i % 300 == 0) ProcessaMensagensPendentes(ProcessarMensagens, dialogs_);
  }
  return true;
}

std::string TFuncoes::Buscar_Coluna(std::string_view linha, int n, std::string_view separador) {
  // The added separator closes a last column that has none. "A;B" becomes "A;B;": n = 1 gives "A",
  // n = 2 gives "B", and n = 3 finds no separator and gives "". With n below 1 the loop does not
  // run and the result is empty.
  std::string resto = std::string(linha) + std::string(separador);
  std::string resultado;
  // Searching for an empty text would match at position 0 each time and eat the row one character
  // per pass.
  if (separador.empty()) return resultado;
  for (int i = 0; i < n; ++i) {
    size_t pos = resto.find(separador);
    if (pos == std::string::npos) {
      resultado.clear();
      resto.clear();
      continue;
    }
    resultado = resto.substr(0, pos);
    // Drops the value and one character after it, as the row texts use a
    // one-character separator.
    resto.erase(0, std::min(resto.size(), pos + 1));
  }
  return resultado;
}

// ---- Server time, sequences, batches -------------------------------------------

platform::TDateTime TFuncoes::DataServidor(const platform::db::Connection& conexao, bool comHora) {
  // Uses a read-only transaction on the connection passed in, apart from any scope or Transact.
  platform::db::Transaction t(conexao, {.readOnly = true});
  platform::db::Statement s(t, "SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE");
  s.Execute();
  if (!s.Fetch()) platform::db::ThrowUsage("servidor não informou a data", s.Sql());
  platform::TDateTime agora = s.GetDateTime(0).value_or(0);
  t.Commit();
  // Rebuilding the value from its parts drops the fraction of a second: 14:05:09.730 becomes
  // 14:05:09, or midnight of that day without comHora.
  platform::DateTimeParts p = platform::DecodeDateTime(agora);
  return comHora ? platform::EncodeDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second)
                 : platform::EncodeDateTime(p.year, p.month, p.day);
}

std::string TFuncoes::ObterSequencia(std::string_view nome, std::string_view sufixo, bool /*ignorado*/) {
  try {
    // Whatever the failure, the caller gets "" after the alert, so "" must be tested for before
    // the value is used as a key.
    return ProximoValorSequencia(nome, sufixo);
  } catch (const std::exception& e) {
    Alerta(e.what(), platform::kAlertaErro);
    return {};
  }
}

std::string TFuncoes::ProximoValorSequencia(std::string_view nome, std::string_view sufixo, int64_t passo) {
  // Only nome is put in capitals; sufixo is used as given. "nfe_lote" and "1" give GEN_NFE_LOTE_1.
  // The length limit applies to this whole text, prefix and suffix included.
  const std::string generator = "GEN_" + platform::ToUpper(nome) + "_" + std::string(sufixo);
  {
    if (!IsGeneratorName(generator)) {
      throw std::invalid_argument("Nome de sequência inválido: " + generator);
    }
    {
      // Two attachments creating the same generator at once wait on each
      // other's DDL until the engine's deadlock timeout (seconds); the
      // workers of one program take turns here instead, and another
      // program's creation is waited for only briefly.
      std::lock_guard turn(GeneratorCreationMutex());
      // The check and the creation share one turn of the mutex, so a thread that waited sees the
      // generator made by the one before it and skips the DDL.
      bool existe = false;
      InTransaction([&](platform::db::Transaction& t) {
        platform::db::Statement s(t,
                                  "SELECT * FROM RDB$GENERATORS \r\n"
                                  "WHERE ((RDB$SYSTEM_FLAG = 0) OR (RDB$SYSTEM_FLAG IS NULL))\r\n"
                                  "AND   TRIM(RDB$GENERATOR_NAME) = :NOME");
        s.Set("NOME", generator);
        s.Execute();
        existe = s.Fetch();
      });
      if (!existe) {
        if (conexao_ == nullptr) platform::db::ThrowUsage("TFuncoes sem conexão com o banco de dados");
        // A transaction of its own: the caller's Transact (if any) is neither
        // committed nor lost by the DDL.
        try {
          // This transaction takes its own lock timeout and not opcoesTransacao_, whose default
          // wait has no limit.
          platform::db::Transaction ddl(*conexao_, {.lockTimeoutSeconds = kCriacaoSequenciaTimeout});
          ddl.Execute("CREATE SEQUENCE " + generator);
          ddl.Commit();
        } catch (const std::exception& e) {
          // Another program may have created it meanwhile; the read below tells.
          Registra("Falha ao criar a sequência " + generator + ": " + e.what());
        }
      }
    }
    std::string valor;
    InTransaction([&](platform::db::Transaction& t) {
      // The name can be spliced in because IsGeneratorName accepted it above. If creation failed
      // and the generator is still missing, this statement raises the error the caller sees.
      // Generators stand outside transaction control, so a number drawn here is not given back by
      // a rollback.
      platform::db::Statement s(t, "SELECT GEN_ID(" + generator + "," + std::to_string(passo) + ") FROM RDB$DATABASE");
      s.Execute();
      if (s.Fetch()) valor = s.GetText(0).value_or("");
    });
    if (valor.empty()) throw std::runtime_error("A sequência " + generator + " não retornou valor");
    return valor;
  }
}

int64_t TFuncoes::ObterSequenciaId(std::string_view nome, std::string_view sufixo) {
  return AvancaSequenciaId(nome, sufixo, 1);
}

int64_t TFuncoes::AvancaSequenciaId(std::string_view nome, std::string_view sufixo, int64_t passo) {
  // GEN_ID with 0 would return the current value again, and a negative step would move the
  // generator back to numbers already drawn.
  if (passo < 1) throw std::invalid_argument("Passo de sequência inválido: " + std::to_string(passo));
  const std::string valor = ProximoValorSequencia(nome, sufixo, passo);
  size_t usado = 0;
  // The result is the last number of the step: from 10 with passo 5 it is 15, and 11 to 14 are
  // passed over. The length check after it refuses trailing text, since stoll alone would read
  // "12a" as 12.
  int64_t id = std::stoll(valor, &usado);
  if (usado != valor.size()) throw std::runtime_error("Valor de sequência inválido: " + valor);
  return id;
}

bool TFuncoes::GeneratorExiste(std::string_view nome) {
  std::vector<std::string> lista;
  std::string erro;
  // nome is not put in capitals here as ProximoValorSequencia does, and the comparison is exact,
  // so pass it in capitals to find a generator created there.
  std::string generator = "GEN_" + std::string(nome) + "_" + std::to_string(empId_);
  if (!SelectSQL("SELECT\r\nCOUNT(*)\r\nFROM\r\nRDB$GENERATORS\r\nWHERE\r\n"
                 "((RDB$SYSTEM_FLAG = 0) OR (RDB$SYSTEM_FLAG IS NULL)) AND TRIM(RDB$GENERATOR_NAME) = :NOME\r\n",
                 {{"NOME", generator}}, lista, erro)) {
    return false;
  }
  // COUNT(*) gives one row such as "1;", whose first column is compared with "0". A failed query
  // has already returned false above.
  return !lista.empty() && Buscar_Coluna(lista[0], 1) != "0";
}

int32_t TFuncoes::BuscaProximoNumeroLote(int modelo) {
  // Any nonzero modelo chooses the first name: modelo 1 with company 3 draws from GEN_NFCE_LOTE_3.
  // A failed draw has already been shown by ObterSequencia before stoi throws on the empty text.
  std::string valor = ObterSequencia(modelo != 0 ? "NFCE_LOTE" : "NFE_LOTE", std::to_string(empId_));
  size_t used = 0;
  int32_t numero = std::stoi(valor, &used);  // throws std::invalid_argument for ""
  if (used != valor.size()) throw std::invalid_argument("'" + valor + "' não é um número de lote válido");
  return numero;
}

// ---- Kept settings -------------------------------------------------------------

bool TFuncoes::GetIntegracao() {
  // The first answer is kept, including the 0 stored when there is no open connection or the read
  // fails. Call SetIntegracao to have it read again, for instance once a connection is open.
  if (integracao_ != -1) return integracao_ == 1;
  if (conexao_ == nullptr || !conexao_->IsOpen()) {
    integracao_ = 0;
    return false;
  }
  try {
    int64_t flag = 0;
    InTransaction([&](platform::db::Transaction& t) {
      platform::db::Statement s(t,
                                "SELECT\r\n      COALESCE(CSIS_FLG_INTEGRACAO,0)\r\nFROM  CONF_SISTEMA\r\n"
                                "WHERE CSIS_EMPR_ID = 0");
      s.Execute();
      if (s.Fetch()) flag = s.GetInt64(0).value_or(0);
    });
    // Only the value 1 means yes; a missing row, null or another number is no. The row read is
    // that of company 0, so the answer does not depend on Emp_ID and SetEmp_ID leaves it alone.
    integracao_ = flag == 1 ? 1 : 0;
  } catch (const std::exception& e) {
    Alerta(std::string("Erro na leitura da integração dos dados entre empresas.") + kCr + "[" + e.what() + "]",
           platform::kAlertaAviso);
    integracao_ = 0;
  }
  return integracao_ == 1;
}

bool TFuncoes::GetAtivoOmie() {
  // "no_key" marks keys not loaded yet. They are stored only as a complete pair, so a company
  // lacking either one is queried again on each call and keys entered later are noticed.
  if (omieAppKey_ != "no_key") return ativoOmie_;
  std::vector<std::string> lista;
  std::string erro;
  SelectSQL("COOM_APP_KEY,COOM_SECRET_KEY",
            "CONF_OMIE INNER JOIN CONF_SISTEMA ON (CSIS_ID = COOM_CSIS_ID AND CSIS_EMPR_ID = COOM_CSIS_EMPR_ID)",
            "CSIS_EMPR_ID =" + std::to_string(empId_), lista, erro, ";");
  // Blanks and line breaks pasted around a credential are not part of it.
  std::string chave = lista.empty() ? std::string() : std::string(platform::TrimControls(Buscar_Coluna(lista[0], 1, ";")));
  std::string segredo =
      lista.empty() ? std::string() : std::string(platform::TrimControls(Buscar_Coluna(lista[0], 2, ";")));
  // One key without the other counts as off. Outside a scope, a query that fails on opening leaves
  // lista empty and ends here as off too, without an alert.
  ativoOmie_ = !chave.empty() && !segredo.empty();
  if (ativoOmie_) {
    omieAppKey_ = chave;
    omieAppSecret_ = segredo;
  }
  return ativoOmie_;
}

// ---- Dialogs ----------------------------------------------------------------------

int TFuncoes::Alerta(std::string_view mensagem, int tipo, bool confirmar, platform::BotaoPadrao padrao) {
  // The hook comes before the dialogs and receives neither the default button, the active module
  // nor the tag. With no hook and no dialogs, kMrNone says that nobody was asked.
  if (OnAlerta) return OnAlerta(mensagem, tipo, confirmar);
  if (dialogs_ == nullptr) return platform::kMrNone;
  return dialogs_->Alerta(mensagem, tipo, confirmar, bplAtiva_, padrao, tag_);
}

int TFuncoes::Pergunta(std::string_view mensagem, std::string_view titulo, platform::BotaoPadrao padrao) {
  // Questions go to the same hook as alerts, marked as confirmations; the caption and the default
  // button are not passed on.
  if (OnAlerta) return OnAlerta(mensagem, platform::kAlertaInformacao, true);
  if (dialogs_ == nullptr) return platform::kMrNone;
  return dialogs_->Pergunta(mensagem, titulo, padrao);
}

void TFuncoes::MSGAguarde(std::string_view texto, bool mostrar, bool fundo) {
  if (dialogs_ != nullptr) dialogs_->MSGAguarde(texto, mostrar, fundo);
  // The dialogs' own wait box already lets the window events run.
  if (ProcessarMensagens) ProcessarMensagens();
}

std::pair<int, int> TFuncoes::CentralizaForm(int largura, int altura, int larguraCliente, int alturaCliente) {
  return platform::CentralizaForm(largura, altura, larguraCliente, alturaCliente);
}

bool TFuncoes::SetaFoco(std::string_view janela) { return OnSetaFoco ? OnSetaFoco(janela) : false; }

// ---- Files and paths ------------------------------------------------------------

bool TFuncoes::AguardaArquivoDisponivel(const std::string& arquivo, int tentativas) {
  return platform::AguardaArquivoDisponivel(arquivo, tentativas);
}

std::string TFuncoes::GetFileVersionStr(const std::string& arquivo) { return platform::GetFileVersionStr(arquivo); }

std::string TFuncoes::LeVariavelAmbiente(std::string_view nome) { return platform::LeVariavelAmbiente(nome); }

// InstallDIR() also ends here, so the folder is asked of the platform on each read and no copy is
// kept in the object.
std::string TFuncoes::GetInstallDIR() { return platform::GetInstallDIR(); }

std::string TFuncoes::GetTempDirectory() { return platform::GetTempDirectory(); }

std::string TFuncoes::CaminhoExecutavel() { return platform::CaminhoExecutavel(); }

}  // namespace shared
