/*
 * Joins the host's company settings and database connection to calls on the Omie API. Inicializar
 * must run first: it copies the settings, picks a shared or an own connection and builds the
 * database helper and the data module; requests to Omie throw until it has finished. A request
 * goes through Transportar, which counts and times it, while Chamar and ChamarListagem turn its
 * failures into a logged message and a null result. Look-ups go through the helper or through
 * PrimeiraLinha, which keeps one transaction and its prepared statements while a SessaoConsultas
 * lives. The id methods take their numbers from database sequences.
 */
#include "shared/omie_client/omie_interface.h"

#include <filesystem>
#include <map>

#include "platform/core/ascii_text.h"
#include "platform/core/file_gate.h"
#include "platform/core/log_writer.h"
#include "platform/db/identifier.h"
#include "platform/db/statement.h"
#include "platform/net/http_transfer.h"
#include "shared/omie/ports.h"
#include "shared/omie/typed/ncm.h"
#include "shared/omie_client/omie_texto.h"
#include "shared/omie_client/sql_texto.h"

namespace shared::omie {

namespace {

// Sequence names are spliced into DDL; only plain names pass.
void ExigirNomeSequencia(const std::string& nome) {
  // A sequence name cannot be bound as a parameter, so the methods that build DDL or GEN_ID text
  // call this before they join the name to the SQL.
  if (!platform::db::IsPlainIdentifier(nome, 31)) {
    throw std::runtime_error("Nome de sequência inválido: " + nome);
  }
}

}  // namespace

// ---- Look-up session ------------------------------------------------------------

struct TOmieInterface::Consultas {
  // Declared before the statements on purpose: members are destroyed in reverse order, so the
  // statements go before the transaction they were prepared on.
  std::unique_ptr<platform::db::Transaction> transacao;
  // Keyed by the exact SQL text. std::less<> lets find take a string_view without building a
  // string.
  std::map<std::string, std::unique_ptr<platform::db::Statement>, std::less<>> preparadas;
};

// Sessions may nest, as only the count matters. No transaction starts here; the first
// PrimeiraLinha opens it.
TOmieInterface::SessaoConsultas::SessaoConsultas(TOmieInterface& dono) : dono_(dono) { ++dono_.sessoes_; }

TOmieInterface::SessaoConsultas::~SessaoConsultas() {
    // Only the last session to end closes the shared state, and consultas_ is still null when no
    // look-up ran. The statements are dropped before the commit because they belong to that
    // transaction.
    if (--dono_.sessoes_ == 0 && dono_.consultas_) {
      dono_.consultas_->preparadas.clear();
      try {
        if (dono_.consultas_->transacao && dono_.consultas_->transacao->IsActive()) {
          dono_.consultas_->transacao->Commit();
        }
      } catch (const std::exception&) {
        // A read-only transaction that cannot end is rolled back by its owner.
      }
      dono_.consultas_.reset();
    }
}

// ---- MapaProdutos --------------------------------------------------------

void MapaProdutos::Adicionar(const std::string& codigoOmie, int idLocal) {
  // The list keeps repeated codes in the order they came, unlike the index: after ("A", 1) and
  // ("A", 2) it holds two entries, while Buscar("A") gives 1.
  itens_.emplace_back(codigoOmie, idLocal);
  indice_.emplace(codigoOmie, idLocal);  // the first entry of a code wins, as a list search finds it
}

std::optional<int> MapaProdutos::Buscar(const std::string& codigoOmie) const {
  auto it = indice_.find(codigoOmie);
  if (it == indice_.end()) return std::nullopt;
  return it->second;
}

// Both containers must be emptied together, or Buscar would still find codes the list no longer
// holds.
void MapaProdutos::Limpar() {
  itens_.clear();
  indice_.clear();
}

// ---- Lifecycle -------------------------------------------------------------

TOmieInterface::TOmieInterface() = default;
// Defined here, where Consultas is a complete type, as the unique_ptr that owns it needs to delete
// it.
TOmieInterface::~TOmieInterface() = default;

// May be called again to change company or settings. With compartilhar the host's own connection
// is used and must outlive its use here; otherwise a second attachment is opened with the same
// parameters. A null host connection leaves conexao_ null, and PrimeiraLinha and DataServidor then
// throw.
void TOmieInterface::Inicializar(TFuncoes& funcoes, bool compartilhar, std::string iniLog) {
  iniLog_ = std::move(iniLog);
  emprId_ = funcoes.Emp_ID();
  bplAtiva_ = funcoes.BplAtiva();
  userId_ = funcoes.Usr_ID();
  integracao_ = funcoes.GetIntegracao();
  appKey_ = funcoes.Omie_AppKey();
  appSecret_ = funcoes.Omie_AppSecret();

  // What an earlier call created goes now, before the new connection and
  // data module take its place.
  inicializado_ = false;
  // What was read for the earlier company or settings is read afresh: a
  // till must never take another company's account or category.
  origemPadrao_.clear();
  ativo_ = false;
  codCCCaixa_ = 0;
  categoriaSuprimento_.clear();
  categoriaSangria_.clear();
  // The data module and the helper hold the address of the connection, so they go before the
  // connection itself.
  dm_.reset();
  banco_.reset();
  conexaoPropria_.reset();
  conexao_ = nullptr;

  platform::db::Connection* origem = funcoes.Conexao();
  if (compartilhar) {
    conexao_ = origem;
  } else if (origem != nullptr) {
    conexaoPropria_ = std::make_unique<platform::db::Connection>();
    // When the host's connection is closed, the own one stays closed too; nothing here opens it
    // later.
    if (origem->IsOpen()) *conexaoPropria_ = platform::db::Connection::Open(origem->Params());
    conexao_ = conexaoPropria_.get();
  }
  banco_ = std::make_unique<TFuncoes>();
  banco_->SetConexao(conexao_);
  banco_->SetOpcoesTransacao(opcoesTransacao_);
  banco_->SetEmp_ID(emprId_);

  // Needs banco_ and emprId_, both set above. An inactive result does not stop the set-up: the
  // keys given by the host then stay as they are.
  GetAtivoOmie();

  auto dm = std::make_unique<TDmInterfaceOmie>(transporte_);
  dm->SetConexao(conexao_);
  dm_ = std::move(dm);
  // Set last, so an exception in any step above leaves the object uninitialised and
  // VerificaInicializado keeps refusing calls.
  inicializado_ = true;
}

// Tells whether the company has both keys and a default product origin, and on success replaces
// the held keys with those of the database.
bool TOmieInterface::GetAtivoOmie() {
  // Only a successful read fills origemPadrao_, so an inactive company is queried again at each
  // call and a later configuration is noticed without a new Inicializar.
  if (appKey_ != "no_key" && !origemPadrao_.empty()) return ativo_;
  std::vector<std::string> lista;
  std::string erro;
  const bool achou = SelectSQL("COOM_APP_KEY,COOM_SECRET_KEY,COOM_ORIGEM_PROD_PADRAO", kJuncaoConfOmie, ";", erro,
                               lista, "CSIS_EMPR_ID =" + std::to_string(emprId_));
  std::string chave, segredo, origem;
  if (achou && !lista.empty()) {
    // Blanks and line breaks pasted around a key are never part of it: sent
    // as they stand, Omie refuses every call, and a key of blanks alone would
    // count as one.
    chave = platform::TrimControls(Buscar_Coluna(lista[0], 1, ";"));
    segredo = platform::TrimControls(Buscar_Coluna(lista[0], 2, ";"));
    origem = platform::TrimControls(Buscar_Coluna(lista[0], 3, ";"));
  }
  // An origin of "-1" counts as not set: a row "k;s;-1" gives inactive and leaves appKey_ and
  // appSecret_ untouched, while "k;s;2" activates and stores all three values.
  ativo_ = achou && !chave.empty() && !segredo.empty() && !origem.empty() && origem != "-1";
  if (ativo_) {
    appKey_ = chave;
    appSecret_ = segredo;
    origemPadrao_ = origem;
  }
  return ativo_;
}

// Reads the two keys again without touching ativo_ or origemPadrao_. The held keys change only
// when both are present, so kIlegiveis and kApagadas leave the earlier pair in use.
TOmieInterface::Chaves TOmieInterface::RelerChaves(std::string& erro) {
  erro.clear();
  std::vector<std::string> lista;
  const bool achou = SelectSQL("COOM_APP_KEY,COOM_SECRET_KEY", kJuncaoConfOmie, ";", erro, lista,
                               "CSIS_EMPR_ID =" + std::to_string(emprId_));
  // Only a failure with an error text means the keys could not be read. A false result without
  // text goes on, and an empty list ends as kApagadas.
  if (!achou && !erro.empty()) return Chaves::kIlegiveis;
  const std::string chave =
      lista.empty() ? std::string() : std::string(platform::TrimControls(Buscar_Coluna(lista[0], 1, ";")));
  const std::string segredo =
      lista.empty() ? std::string() : std::string(platform::TrimControls(Buscar_Coluna(lista[0], 2, ";")));
  if (chave.empty() || segredo.empty()) return Chaves::kApagadas;
  appKey_ = chave;
  appSecret_ = segredo;
  return Chaves::kLigadas;
}

void TOmieInterface::VerificaInicializado() const {
  if (!inicializado_) throw EOmieNaoInicializado();
}

void TOmieInterface::Abortar() {
  if (dm_) dm_->AbortarTudo();
}

void TOmieInterface::Rearmar() {
  if (dm_) dm_->RecriarTransportes();
}

void TOmieInterface::RenovarConexaoPerdida() {
  // The order matters, since Ping should run only on an open connection owned here. During a
  // session the prepared statements still depend on the current attachment, so it is not replaced;
  // a shared connection is left to the host.
  if (sessoes_ > 0 || !conexaoPropria_ || !conexaoPropria_->IsOpen() || conexaoPropria_->Ping()) return;
  // The data module and the helper keep the address of this object: the new
  // attachment takes its place.
  *conexaoPropria_ = platform::db::Connection::Open(conexaoPropria_->Params());
}

// ---- Errors and log ----------------------------------------------------------

std::string TOmieInterface::MontaMensagemErro(std::string_view bpl, std::string_view procedimento,
                                              std::string_view erro) {
  // The module names come with Windows paths too.
  const size_t barra = bpl.find_last_of("\\/");
  // Keeps only what follows the last slash of either kind: "C:\app\mod.bpl" becomes "mod.bpl". A
  // name without slashes is kept whole.
  const std::string arquivo(barra == std::string_view::npos ? bpl : bpl.substr(barra + 1));
  const std::string texto = "[Bpl: " + arquivo + " / Procedure: " + std::string(procedimento) +
                            " / Error: " + platform::FormatDateTime("dd/mm hh:mm:ss", platform::Now()) + "] - " +
                            std::string(erro);
  // Logged before the address check, so the log has the full technical text even when the user
  // gets only the connection message.
  GravaLog(texto);
  // A failure that names the API address is a connection problem to the
  // user, whatever the transport said.
  std::vector<std::string> enderecos = {std::string(kOmieApiHost) + "/api"};
  const std::string host = platform::net::HostOfUrl(transporte_.baseUrl);
  if (!host.empty()) enderecos.push_back(host + "/api");
  // An address with a port names it before the path.
  std::string autoridade = transporte_.baseUrl;
  if (const size_t esquema = autoridade.find("://"); esquema != std::string::npos) autoridade.erase(0, esquema + 3);
  autoridade = autoridade.substr(0, autoridade.find('/'));
  if (!autoridade.empty() && autoridade != host) enderecos.push_back(autoridade + "/api");
  for (const std::string& endereco : enderecos) {
    // Searches the original error, not the composed text, so the module or procedure name cannot
    // trigger the connection message.
    if (erro.find(endereco) != std::string_view::npos) {
      return "Verifique a sua conexão com a internet e tente novamente!";
    }
  }
  return texto;
}

bool TOmieInterface::AguardaLiberarArquivo(const std::filesystem::path& arquivo, int tentativas) {
  return platform::AguardaArquivoDisponivel(arquivo, tentativas);
}

void TOmieInterface::GravaLog(std::string_view texto) const {
  // An empty path turns the log off.
  if (iniLog_.empty()) return;
  try {
    // A file another writer keeps past the tries loses the line, never the work.
    if (!AguardaLiberarArquivo(iniLog_, 100)) return;
    platform::LogWriter(iniLog_, 100).Write(texto);
  } catch (const std::exception&) {
    // A log that cannot be written never stops the work it describes.
  }
}

void TOmieInterface::Progresso(const std::string& texto) const {
  if (OnProgresso) OnProgresso(texto);
}

// Sends one request and lets its exceptions through; callers that want an error text instead use
// Chamar.
std::unique_ptr<SoapMessage> TOmieInterface::Transportar(const std::string& transporte, const PortSchema& porta,
                                                         std::string_view operacao, const SoapMessage& pedido) {
  VerificaInicializado();
  const auto inicio = std::chrono::steady_clock::now();
  // Counted before the call, so failed requests are included in chamadas_ as well.
  ++chamadas_;
  // Adds the elapsed time in its destructor, which also runs when Call throws, so time spent on
  // failures is in the total.
  struct Cronometro {
    std::chrono::nanoseconds& total;
    std::chrono::steady_clock::time_point inicio;
    ~Cronometro() { total += std::chrono::steady_clock::now() - inicio; }
  } cronometro{tempoEmChamadas_, inicio};
  return dm_->Transporte(transporte).Call(porta, operacao, pedido, Credenciais());
}

// On failure returns null and puts the logged message in erro. On success erro is not cleared, so
// callers must test the pointer, not the text.
std::unique_ptr<SoapMessage> TOmieInterface::Chamar(const std::string& transporte, const PortSchema& porta,
                                                    std::string_view operacao, const SoapMessage& pedido,
                                                    std::string_view tag, std::string& erro) {
  // Checked outside the try, so a missing Inicializar reaches the caller as an exception and not
  // as a transport message.
  VerificaInicializado();
  try {
    return Transportar(transporte, porta, operacao, pedido);
  } catch (const std::exception& e) {
    erro = MontaMensagemErro(bplAtiva_, tag, e.what());
    return nullptr;
  }
}

std::unique_ptr<SoapMessage> TOmieInterface::ChamarListagem(const std::string& transporte, const PortSchema& porta,
                                                            std::string_view operacao, const SoapMessage& pedido,
                                                            std::string_view tag, const char* campoRegistros,
                                                            std::string& erro) {
  auto resposta = Chamar(transporte, porta, operacao, pedido, tag, erro);
  // A reply whose record count is 0 is treated as a failure too, logged and returned as null. When
  // Chamar already failed, its own message stays in erro.
  if (resposta && resposta->Int64(campoRegistros) == 0) {
    erro = MontaMensagemErro(bplAtiva_, tag,
                             "O Omie respondeu a listagem sem registros (" + std::string(campoRegistros) + " = 0).");
    return nullptr;
  }
  return resposta;
}

// ---- Database helpers -----------------------------------------------------------

bool TOmieInterface::SelectSQL(std::string_view campos, std::string_view tabela, std::string_view separador,
                               std::string& erro, std::vector<std::string>& lista, std::string_view where) {
  // Cleared first, so a failure never leaves rows of an earlier query in the caller's list.
  lista.clear();
  if (!banco_) {
    erro = "Sem conexão com o banco de dados";
    return false;
  }
  return banco_->SelectSQL(campos, tabela, where, lista, erro, separador);
}

bool TOmieInterface::SelectSQL(std::string_view sql, const platform::db::Params& params,
                               std::vector<std::string>& lista, std::string& erro) {
  lista.clear();
  if (!banco_) {
    erro = "Sem conexão com o banco de dados";
    return false;
  }
  return banco_->SelectSQL(sql, params, lista, erro, ";");
}

void TOmieInterface::SetOpcoesTransacao(platform::db::TransactionOptions opcoes) {
  // Kept as well as applied, because Inicializar creates a new helper and must give it the same
  // options. The transactions PrimeiraLinha opens do not use them.
  opcoesTransacao_ = opcoes;
  if (banco_) banco_->SetOpcoesTransacao(opcoes);
}

bool TOmieInterface::ExecuteSQL(std::string_view sql, std::string& erro) { return ExecuteSQL(sql, {}, erro); }

bool TOmieInterface::ExecuteSQL(std::string_view sql, const platform::db::Params& params, std::string& erro) {
  if (!banco_) {
    erro = "Sem conexão com o banco de dados";
    return false;
  }
  return banco_->ExecuteSQL(sql, params, erro);
}

std::string TOmieInterface::Buscar_Coluna(std::string_view linha, int coluna, std::string_view separador) {
  return TFuncoes::Buscar_Coluna(linha, coluna, separador);
}

// No row and a NULL in the first column both give nullopt; PrimeiraLinha tells the two apart.
std::optional<std::string> TOmieInterface::PrimeiroValor(std::string_view sql, const platform::db::Params& params) {
  std::optional<std::vector<std::optional<std::string>>> linha = PrimeiraLinha(sql, params);
  if (!linha || linha->empty()) return std::nullopt;
  return linha->front();
}

// The outer optional is empty when there is no row, an inner one when that column is NULL. Throws
// on a missing or closed connection and on SQL errors, unlike SelectSQL, which reports a missing
// helper through erro.
std::optional<std::vector<std::optional<std::string>>> TOmieInterface::PrimeiraLinha(
    std::string_view sql, const platform::db::Params& params) {
  if (conexao_ == nullptr || !conexao_->IsOpen()) throw std::runtime_error("Sem conexão com o banco de dados");
  const auto ler = [](platform::db::Statement& s) {
    std::optional<std::vector<std::optional<std::string>>> linha;
    if (!s.Fetch()) return linha;
    linha.emplace();
    for (int i = 0; i < s.ColumnCount(); ++i) {
      linha->push_back(s.IsNull(i) ? std::nullopt : s.GetText(i));
    }
    return linha;
  };
  if (sessoes_ > 0) {
    // The transaction opens at the first look-up of the session. Read committed lets later
    // look-ups see what others have committed since, although the transaction stays open.
    if (!consultas_) {
      consultas_ = std::make_unique<Consultas>();
      consultas_->transacao = std::make_unique<platform::db::Transaction>(
          *conexao_, platform::db::TransactionOptions{.isolation = platform::db::Isolation::kReadCommitted,
                                                      .readOnly = true});
    }
    // A statement is reused only for identical text, so values that vary belong in params; written
    // into the SQL, each would prepare and keep a new statement.
    auto it = consultas_->preparadas.find(sql);
    if (it == consultas_->preparadas.end()) {
      it = consultas_->preparadas
               .emplace(std::string(sql), std::make_unique<platform::db::Statement>(*consultas_->transacao, sql))
               .first;
    }
    platform::db::Statement& s = *it->second;
    // The statement may still hold the values of its last run, so they are cleared before the new
    // ones are set.
    s.ClearParams();
    for (const auto& [nome, valor] : params) s.Set(nome, valor);
    s.Execute();
    auto linha = ler(s);
    return linha;
  }
  // Outside a session each look-up has its own transaction, committed only after the row has been
  // copied out.
  platform::db::Transaction t(*conexao_);
  platform::db::Statement s(t, sql);
  for (const auto& [nome, valor] : params) s.Set(nome, valor);
  s.Execute();
  auto linha = ler(s);
  t.Commit();
  return linha;
}

platform::TDateTime TOmieInterface::DataServidor(bool comHora) {
  if (conexao_ == nullptr) throw std::runtime_error("Sem conexão com o banco de dados");
  return TFuncoes::DataServidor(*conexao_, comHora);
}

bool TOmieInterface::GeneratorExiste(std::string_view nome, std::string_view nomeCompleto) {
  // A full name wins over the short one; otherwise the name carries the company, so "X" for
  // company 3 gives "GEN_X_3".
  const std::string sequencia =
      nomeCompleto.empty() ? "GEN_" + std::string(nome) + "_" + std::to_string(emprId_) : std::string(nomeCompleto);
  std::vector<std::string> lista;
  std::string erro;
  // The system table pads its names with blanks, hence the TRIM. The comparison is case-sensitive,
  // and names created without quotes are stored in upper case.
  if (!SelectSQL("SELECT COUNT(*) FROM RDB$GENERATORS WHERE ((RDB$SYSTEM_FLAG = 0) OR (RDB$SYSTEM_FLAG IS NULL)) "
                 "AND TRIM(RDB$GENERATOR_NAME) = :NOME",
                 {{"NOME", sequencia}}, lista, erro)) {
    // A failed query looks the same as a missing sequence; its error text is dropped here.
    return false;
  }
  return !lista.empty() && Buscar_Coluna(lista[0], 1) != "0";
}

std::string TOmieInterface::GetProximoGenerator(std::string_view nome, std::string_view sufixo) {
  // Upper case matches how the database stores an unquoted name, so GeneratorExiste can find it
  // again.
  const std::string sequencia = "GEN_" + platform::ToUpper(nome) + "_" + std::string(sufixo);
  ExigirNomeSequencia(sequencia);
  std::string erro;
  if (!GeneratorExiste("", sequencia)) {
    const std::string ddl = "CREATE SEQUENCE " + sequencia;
    // Another writer may create the sequence between the check and this command, so a failed
    // CREATE counts as an error only if the sequence still does not exist.
    if (!ExecuteSQL(ddl, erro) && !GeneratorExiste("", sequencia)) {
      throw std::runtime_error("Erro ao executar a SQL:" + ddl + "\r" + erro);
    }
  }
  // GEN_ID works outside transaction control: a number once taken is not given back by a rollback,
  // so gaps are normal.
  const std::string sql = "SELECT GEN_ID(" + sequencia + ",1) FROM RDB$DATABASE";
  try {
    std::optional<std::string> valor = PrimeiroValor(sql, {});
    if (valor && !valor->empty()) return *valor;
    erro = "sem valor";
  } catch (const std::exception& e) {
    erro = e.what();
  }
  throw std::runtime_error("Erro ao executar a SQL:" + sql + "\r" + erro);
}

// Returns the current value without advancing it. A missing sequence gives -1, or 0 when criar
// asks for it to be created.
int TOmieInterface::LerGenerator(std::string_view nome, bool criar) {
  const std::string sequencia = "GEN_" + std::string(nome) + "_" + std::to_string(emprId_);
  ExigirNomeSequencia(sequencia);
  std::string erro;
  if (!GeneratorExiste("", sequencia)) {
    if (!criar) return -1;
    ExecuteSQL("CREATE SEQUENCE " + sequencia, erro);  // a failure shows in the next read
    return 0;
  }
  // A step of 0 reads the sequence and leaves it unchanged.
  std::optional<std::string> valor = PrimeiroValor("SELECT GEN_ID(" + sequencia + ",0) FROM RDB$DATABASE", {});
  return static_cast<int>(LerInteiro(valor.value_or("0"), 0));
}

// Reports every failure as false, an invalid name included, and drops the error text. A failed
// CREATE is not checked by itself, since the ALTER after it then fails too.
bool TOmieInterface::ReiniciaGenerator(std::string_view nome, int valor) {
  const std::string sequencia = "GEN_" + std::string(nome) + "_" + std::to_string(emprId_);
  try {
    ExigirNomeSequencia(sequencia);
    std::string erro;
    if (!GeneratorExiste("", sequencia)) ExecuteSQL("CREATE SEQUENCE " + sequencia, erro);
    return ExecuteSQL("ALTER SEQUENCE " + sequencia + " RESTART WITH " + std::to_string(valor), erro);
  } catch (const std::exception&) {
    return false;
  }
}

// Gives the next gene_id of a type, creating its sequence on first use. A limite other than "0"
// leaves rows at or above it out of the starting maximum, so high ids do not push the numbering
// up.
int TOmieInterface::ProximoIdGenerica(std::string_view limite, std::string_view tipo, std::string_view empresa) {
  const std::string nome = "GENERICA" + std::string(tipo);
  const std::string sequencia = "GEN_" + nome + "_" + std::to_string(emprId_);
  ExigirNomeSequencia(sequencia);
  // Every id is taken by one GEN_ID step, so two writers at once (the sync
  // of two workstations) never get the same one; the sequence keeps the last
  // id handed out.
  int novo = 0;
  if (LerGenerator(nome, false) == -1) {
    // A new sequence continues after the rows the type already has.
    std::string sql =
        "Select Max(gene_id)+1 as novo from Generica\r\nwhere GENE_EMPR_ID=:pGENE_EMPR_ID\r\nand "
        "GENE_TGEN_ID=:pGENE_TGEN_ID";
    platform::db::Params params = {{"pGENE_EMPR_ID", LerInteiro(empresa)}, {"pGENE_TGEN_ID", LerInteiro(tipo)}};
    if (limite != "0") {
      sql += "\r\nAND GENE_ID<:pintSist";
      params.emplace_back("pintSist", LerInteiro(limite));
    }
    novo = 1;
    try {
      std::optional<std::string> maximo = PrimeiroValor(sql, params);
      // With no rows Max is NULL, PrimeiroValor gives nullopt and novo stays 1.
      if (maximo) novo = static_cast<int>(LerInteiro(*maximo, 1));
    } catch (const std::exception&) {
      novo = 1;
    }
    std::string erro;
    ExecuteSQL("CREATE SEQUENCE " + sequencia, erro);  // another writer may have made it meanwhile
  }
  // Advances the sequence and returns the value after the step, in one operation of the database.
  const auto passo = [&](long long incremento) {
    const std::string sql = "SELECT GEN_ID(" + sequencia + "," + std::to_string(incremento) + ") FROM RDB$DATABASE";
    std::optional<std::string> valor = PrimeiroValor(sql, {});
    if (!valor || valor->empty()) throw std::runtime_error("Erro ao executar a SQL:" + sql);
    return static_cast<int>(LerInteiro(*valor, 0));
  };
  int id = passo(1);
  // Lifts a new sequence past the existing rows. With a highest id of 40, novo is 41: the first
  // step gives 1, then a step of 40 gives 41, and the next caller gets 42. For an existing
  // sequence novo is 0, so no jump happens.
  if (id < novo) id = passo(novo - id);
  return id;
}

// Takes a number and records it in OMIE_SYNC. A failed insert returns -1 with erro filled, and the
// number is not reused; failures to get the number are thrown.
int TOmieInterface::GetNextOmieSyncID(std::string& erro) {
  erro.clear();
  VerificaInicializado();
  const std::string valor = GetProximoGenerator("OMIE_SYNC", std::to_string(emprId_));
  const int id = static_cast<int>(LerInteiro(valor, -1));
  if (!ExecuteSQL("insert into OMIE_SYNC (OMSY_ID, OMSY_EMPR_ID, OMSY_DTA_CADASTRO, OMSY_USER_ID) values (:ID, "
                  ":EMPR, (SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE), :USR)",
                  {{"ID", id}, {"EMPR", emprId_}, {"USR", userId_}}, erro)) {
    return -1;
  }
  return id;
}

// ---- NCM -------------------------------------------------------------------------

bool TOmieInterface::OmieGetNcmParams(std::string_view ncm, std::string& descricao, std::string& erro) {
  descricao.clear();
  erro.clear();
  VerificaInicializado();
  // Uses Transportar directly, so a failure is returned in erro with its own prefix and is neither
  // logged nor replaced by the connection message.
  try {
    Ncm::ncmListarRequest pedido;
    pedido.SetcCodigo(std::string(ncm));
    Ncm::ncmListarResponse r(Transportar("httpNcm", NcmPort(), "ListarNCM", pedido.Message()));
    // Both the count and the list are checked, because front() on an empty list is undefined. Only
    // the first match is used.
    if (r.nRegistros() > 0) {
      auto lista = r.listaNCM();
      if (!lista.empty()) descricao = lista.front().cDescricao();
    }
  } catch (const std::exception& e) {
    erro = std::string("#OmieGetNcmParams#:") + e.what();
  }
  // False with an empty erro means the code was not found or has no description; false with a text
  // means the call failed.
  return !descricao.empty();
}

}  // namespace shared::omie
