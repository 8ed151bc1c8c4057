// TOmieInterface: the one component through which the programs talk to the
// Omie cloud ERP. It holds the company, user and Omie credentials, opens its
// own database connection (a clone of the caller's) or shares the caller's,
// owns one TDmInterfaceOmie whose transports carry the SOAP calls, and turns
// Omie master data into SQL statements for the local database: one
// statement per entry, ";"-terminated, numbers with a decimal point and text
// as quoted literals (every quote doubled), so that the caller can run all
// lists in one transaction. Look-ups and the rows written at once (new
// GENERICA entries, fiscal groups, the OMIE_SYNC row) go through parameters
// on the component's own connection, outside that transaction.
// No lock: one thread at a time per instance (each worker has its own).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/funcoes.h"
#include "shared/omie/omie_soap_client.h"
#include "shared/omie_client/deposito_caixa.h"
#include "shared/omie_client/dm_interface_omie.h"
#include "shared/omie_client/omie_contas_tipos.h"

namespace shared::omie {

// Omie product code -> local product id, in the order the products came.
class MapaProdutos {
 public:
  void Adicionar(const std::string& codigoOmie, int idLocal);
  // The local id, or nothing when the code is not in the map.
  std::optional<int> Buscar(const std::string& codigoOmie) const;
  const std::vector<std::pair<std::string, int>>& Itens() const { return itens_; }
  size_t Tamanho() const { return itens_.size(); }
  bool Vazio() const { return itens_.empty(); }
  void Limpar();

 private:
  std::vector<std::pair<std::string, int>> itens_;
  std::unordered_map<std::string, int> indice_;
};

// One Omie price table taken by the table pull, handed to the items pull.
struct TabelaPrecoOmie {
  int64_t codigoOmie = 0;
  int idLocal = 0;
  platform::TDateTime inicio = 0;  // 0: none
  platform::TDateTime fim = 0;     // 0: none
};

using ListaSql = std::vector<std::string>;

// A GENERICA row as a reference names it: the company that holds it (0 for
// the shared rows) and its GENE_ID.
struct LinhaGenerica {
  std::string empresa;
  std::string id;
};

// Omie's code of each kind ("CX", "CC", "AC", "CR").
const char* CodigoTipoContaCorrente(TipoContaCorrente tipo);

class TOmieInterface {
 public:
  TOmieInterface();
  TOmieInterface(const TOmieInterface&) = delete;
  TOmieInterface& operator=(const TOmieInterface&) = delete;
  // Frees the data module and a cloned connection; a borrowed one is kept.
  ~TOmieInterface();

  // ---- Properties ----------------------------------------------------------
  bool Inicializado() const { return inicializado_; }
  const std::string& IniLog() const { return iniLog_; }
  void SetIniLog(std::string value) { iniLog_ = std::move(value); }
  // Omie active for Empr_ID (see GetAtivoOmie).
  bool AtivoOmie() { return GetAtivoOmie(); }
  const std::string& Omie_AppKey() const { return appKey_; }
  void SetOmie_AppKey(std::string value) { appKey_ = std::move(value); }
  const std::string& Omie_AppSecret() const { return appSecret_; }
  void SetOmie_AppSecret(std::string value) { appSecret_ = std::move(value); }
  bool Integracao() const { return integracao_; }
  void SetIntegracao(bool value) { integracao_ = value; }
  const std::string& BplAtiva() const { return bplAtiva_; }
  void SetBplAtiva(std::string value) { bplAtiva_ = std::move(value); }
  int Empr_ID() const { return emprId_; }
  void SetEmpr_ID(int value) { emprId_ = value; }
  int User_ID() const { return userId_; }
  void SetUser_ID(int value) { userId_ = value; }

  // Where the SOAP calls go (base address, CA file, time-outs). Read by
  // Inicializar when it builds the data module.
  void SetTransporte(OmieTransportSettings value) { transporte_ = std::move(value); }
  const OmieTransportSettings& Transporte() const { return transporte_; }

  // Receives the progress texts of the pulls ("\r\nClientes - Página 1/3...").
  std::function<void(const std::string& texto)> OnProgresso;

  // ---- Lifecycle -------------------------------------------------------------
  // Copies company, module name, user, integration flag, key and secret from
  // `funcoes`; shares its connection (compartilhar) or opens a clone of it;
  // reads the activation; builds and binds a fresh data module; then
  // Inicializado is true. A second call frees what the first created and
  // forgets what the first read (activation, till account, categories). Throws
  // std::runtime_error when there is no connection (Inicializado stays
  // false) and DbError when the clone cannot connect.
  void Inicializar(TFuncoes& funcoes, bool compartilhar, std::string iniLog);

  // Active when CONF_OMIE of the company has key, secret and a default
  // origin other than "-1". Answers from the cache once the key is loaded
  // and the origin known. An inactive answer keeps the previous key and secret.
  bool GetAtivoOmie();
  // The company's keys as its settings hold them now, read again. A sender
  // runs for days: the shop may enter another account's keys, or clear them
  // to switch Omie off, meanwhile. kLigadas takes the keys read; kApagadas
  // (no key or no secret) and kIlegiveis (the read failed, said in `erro`)
  // leave the client's keys as they were.
  enum class Chaves { kLigadas, kApagadas, kIlegiveis };
  Chaves RelerChaves(std::string& erro);

  // Throws EOmieNaoInicializado unless Inicializado.
  void VerificaInicializado() const;

  // Formats "[Bpl: <file of bpl> / Procedure: <procedimento> / Error: <dd/mm
  // hh:mm:ss>] - <erro>", writes it to the log, and returns it, or "Verifique
  // a sua conexão com a internet e tente novamente!" when `erro` names the
  // Omie API address followed by "/api".
  std::string MontaMensagemErro(std::string_view bpl, std::string_view procedimento, std::string_view erro);
  // One stamped line in IniLog (nothing when empty or held by another writer).
  void GravaLog(std::string_view texto) const;
  // Whether `arquivo` can be had exclusively within `tentativas` tries 5 ms
  // apart, making its folder and the file when missing (released at once).
  static bool AguardaLiberarArquivo(const std::filesystem::path& arquivo, int tentativas);

  // Makes the running call fail at once; any thread. Later calls fail too
  // until Rearmar.
  void Abortar();
  // Fresh transports after Abortar. Requires: no call running.
  void Rearmar();
  // Opens the component's own connection afresh when the engine no longer
  // answers on it (a restarted server, a dropped attachment): a long-running
  // worker's records would otherwise fail for good. A shared connection is
  // its owner's to renew. Requires: no call running. Throws DbError when the
  // database cannot be reached.
  void RenovarConexaoPerdida();
  // How the interface's own statements (ExecuteSQL) begin their
  // transactions, kept across a new start; a background sender bounds its
  // wait for a row another program holds locked.
  void SetOpcoesTransacao(platform::db::TransactionOptions opcoes);

  // ---- Database helpers (on the component's connection, each statement
  // committed on its own) -----------------------------------------------------
  // "SELECT" campos "FROM" tabela ["WHERE" where]; row texts into `lista`;
  // true when a row came back. Never throws.
  bool SelectSQL(std::string_view campos, std::string_view tabela, std::string_view separador, std::string& erro,
                 std::vector<std::string>& lista, std::string_view where);
  bool SelectSQL(std::string_view sql, const platform::db::Params& params, std::vector<std::string>& lista,
                 std::string& erro);
  bool ExecuteSQL(std::string_view sql, std::string& erro);
  bool ExecuteSQL(std::string_view sql, const platform::db::Params& params, std::string& erro);
  static std::string Buscar_Coluna(std::string_view linha, int coluna, std::string_view separador = ";");
  // The first column of the first row of a parameterised query, if any.
  std::optional<std::string> PrimeiroValor(std::string_view sql, const platform::db::Params& params);
  // Every column of the first row (a null column as nothing), if any.
  std::optional<std::vector<std::optional<std::string>>> PrimeiraLinha(std::string_view sql,
                                                                       const platform::db::Params& params);
  platform::TDateTime DataServidor(bool comHora);

  // Sequences "GEN_" + name + "_" + suffix (suffix: the company).
  bool GeneratorExiste(std::string_view nome, std::string_view nomeCompleto = {});
  // Next value, creating the sequence when missing. Throws std::runtime_error
  // "Erro ao executar a SQL:..." on failure.
  std::string GetProximoGenerator(std::string_view nome, std::string_view sufixo);
  // Current value; -1 when missing and not `criar` (then created, 0).
  int LerGenerator(std::string_view nome, bool criar);
  bool ReiniciaGenerator(std::string_view nome, int valor);
  // Next GENE_ID of a new GENERICA row of `tipo`, never the same to two
  // writers at once; the sequence keeps the last id handed out. Throws when
  // the sequence gives no value.
  int ProximoIdGenerica(std::string_view limite, std::string_view tipo, std::string_view empresa);
  // Numbers a sync batch: a new OMIE_SYNC row, written at once. -1 with
  // `erro` when the row could not be written.
  int GetNextOmieSyncID(std::string& erro);

  // ---- Omie pulls --------------------------------------------------------
  // Each clears `erro`, returns the statements built and leaves in `erro` the
  // text of a failed page. UltimaListagemCompleta() tells whether the last
  // pull read every page: the statements that deactivate or delete what was
  // not listed are appended only after a complete listing.
  ListaSql SyncClientes(int syncId, int emprId, std::string& erro);
  ListaSql SyncVendedores(int syncId, int emprId, std::string& erro);
  ListaSql SyncProdutos(int syncId, int emprId, MapaProdutos& produtos, ListaSql& precos, ListaSql& barras,
                        ListaSql& pesquisas, std::string& erro);
  ListaSql SyncTabeladePrecos(int syncId, int emprId, std::vector<TabelaPrecoOmie>& tabelas, std::string& erro);
  ListaSql SyncTabeladePrecosItens(const MapaProdutos& produtos, int64_t codTabela, int idTabela,
                                   platform::TDateTime inicio, platform::TDateTime fim, std::string& erro);
  ListaSql SyncEstoqueProdutos(const MapaProdutos& produtos, int syncId, int emprId, std::string& erro);
  ListaSql SyncCaracteristicasProduto(const MapaProdutos& produtos, int syncId, int emprId, std::string& erro);
  bool UltimaListagemCompleta() const { return listagemCompleta_; }

  // ---- Current accounts, till settings and the host's own members ----------
  // Read from CONF_OMIE of the company while initialised; the kept value
  // otherwise (0 or "" until read).
  int64_t GetCodCCCaixa();
  std::string GetCategoriaSuprimento();
  std::string GetCategoriaSangria();
  int64_t CodCCCaixa() { return GetCodCCCaixa(); }
  std::string CategoriaSuprimento() { return GetCategoriaSuprimento(); }
  std::string CategoriaSangria() { return GetCategoriaSangria(); }
  // Posts one cash movement ("DIN") to an Omie current account, its
  // integration code the company's next OMIE_SEQCAIXA number with a random
  // part (a restored backup hands the numbers out again); true when Omie
  // answers status "0", or when the answer was lost and Omie holds the
  // movement under that code with this account and amount.
  bool MovimentaContaCorrente(int64_t codCC, const std::string& categoria, const std::string& obs, double valor,
                              std::string& erro);
  // The closing deposit of till `caixId` of the client's company: one cash
  // movement of `valor` into `codCC` with `categoria` and the note `obs`,
  // which Omie gets at most once whoever tries it and however often. Before
  // the movement first leaves, the till is marked with its integration code
  // (CAIX_OMIE_COD_INT_LANC: the till's id with a part drawn from the
  // session, CodigoDepositoCaixa, so that the session closed again in a
  // restored backup or a copy of the database finds the deposit Omie already
  // holds; committed at once and kept for every later try); a
  // till found marked is looked up in Omie by that code first, and sent
  // again, under the same code, only when Omie does not hold it. A movement
  // found is taken as the deposit only when its account, amount, note and
  // date are the till's (ConferirDeposito); one that is not, under a code of
  // the till's own or described only in part, stops the deposit with
  // `emDuvida` set and `erro` saying what to check in Omie. True when Omie
  // holds the deposit (taken now, found from an earlier try, or the till's
  // state is already 2); false with `erro` while it is pending. The till's
  // state is the caller's to write. Throws nothing but EOmieNaoInicializado.
  bool DepositoFechamentoCaixa(int caixId, int64_t codCC, const std::string& categoria, const std::string& obs,
                               double valor, std::string& erro, bool* emDuvida = nullptr);
  // Whether Omie holds a current-account entry under the integration code
  // `codigoIntegracao` (ConsultaLancCC): what Omie says of it in
  // `lancamento` when it does; nothing with `erro` when Omie could not tell.
  std::optional<bool> LancamentoExiste(const std::string& codigoIntegracao, LancamentoOmie& lancamento,
                                       std::string& erro);
  // The current balance of an Omie current account; 0 with `erro` set when
  // none was obtained.
  double SaldoContaCorrente(int64_t codCC, std::string& erro);
  // Every Omie current account of `tipo`.
  bool GetContasCorrente(TipoContaCorrente tipo, std::vector<ContaCorrenteOmie>& lista, std::string& erro);
  // Every Omie category of revenue (credit) or expense (debit).
  bool GetCategoriasContasCorrente(TipoCategoria tipo, std::vector<CategoriaOmie>& lista, std::string& erro);
  // The Omie id of a local customer ("" when Omie does not know it).
  bool GetClienteOmie_ID(int clienteId, std::string& omieId, std::string& erro);
  // Registers a local customer in Omie; its Omie id in `omieId`.
  bool IncluirCliente(const ClienteInclusaoOmie& cliente, std::string& omieId, std::string& erro);
  // Omie's billing stages per operation (`cadastros` with `cCodOperacao` and
  // `etapas`); the reply in `resposta`.
  bool ListarEtapasFaturamento(int64_t pagina, int64_t registrosPorPagina, std::unique_ptr<SoapMessage>& resposta,
                               std::string& erro);

  // ---- Sale, cancellation and till status updates (each committed at once;
  // true when the statement ran) ------------------------------------------
  // The Omie coupon and batch ids on the order's sale notes (never on a
  // service order's invoice that carries the same order number).
  bool AtualizaOmieCupomIDPedido(int pdftId, int pdftEmprId, const std::string& cupomId, const std::string& loteId);
  // The order's Omie state, and its Omie id when `omieId` is not empty.
  // `anterior`: the state the caller read; given, the order is written only
  // while it still holds it (null counts as 0).
  bool AtualizaOmieIDPedido(int pdftId, int pdftEmprId, int status, const std::string& omieId,
                            std::optional<int> anterior = std::nullopt);
  // The integration queue row's sent flag (1 when `enviado`, else 0).
  bool AtualizaStatusIDPedidoIntegracao(int pefiId, int pefiEmprId, bool enviado);
  // The Omie state of a till of the client's company. `erro` is empty on
  // success; on failure it holds the database error, after the status's own
  // explanation for 1 (opening withdrawal) and 2 (closing deposit).
  void SetStatusOmieCaixa(int caixId, int status, std::string& erro);
  // Reports to Omie the cancellation of the order's NFC-e, with the stored
  // cancellation XML. `idCupom` is the coupon id Omie answers (-1 when none);
  // true when it is not -1. False with `erro` ("Pedido de número <id> não foi
  // encontrado!" when the order has no sale payment in a till) otherwise.
  bool CancelarNFCE(int pdftId, int pdftEmprId, int64_t& idCupom, std::string& erro);

  // The description of an NCM code from Omie; false with `erro` on failure.
  bool OmieGetNcmParams(std::string_view ncm, std::string& descricao, std::string& erro);

  // Calls made and the time spent waiting for their answers, since creation.
  size_t Chamadas() const { return chamadas_; }
  std::chrono::nanoseconds TempoEmChamadas() const { return tempoEmChamadas_; }

  // The data module (null before Inicializar).
  TDmInterfaceOmie* Dm() const { return dm_.get(); }
  platform::db::Connection* Conexao() const { return conexao_; }

 private:
  // Look-ups of one pull share a read-only read-committed transaction and
  // keep their statements prepared: the pull repeats the same few queries for
  // every record, and each sees what was committed meanwhile.
  struct Consultas;
  class SessaoConsultas {
   public:
    explicit SessaoConsultas(TOmieInterface& dono);
    ~SessaoConsultas();
    SessaoConsultas(const SessaoConsultas&) = delete;
    SessaoConsultas& operator=(const SessaoConsultas&) = delete;

   private:
    TOmieInterface& dono_;
  };

  OmieCredentials Credenciais() const { return {appKey_, appSecret_}; }
  void Progresso(const std::string& texto) const;
  // One call on the named transport with the client's credentials, counted
  // and timed; failures escape as the transport throws them.
  std::unique_ptr<SoapMessage> Transportar(const std::string& transporte, const PortSchema& porta,
                                           std::string_view operacao, const SoapMessage& pedido);
  // The shared frame of every call: credentials, transport, and the
  // operation's error text; rethrows nothing but non-standard exceptions.
  std::unique_ptr<SoapMessage> Chamar(const std::string& transporte, const PortSchema& porta,
                                      std::string_view operacao, const SoapMessage& pedido, std::string_view tag,
                                      std::string& erro);
  // A listing call whose reply counts its records in `campoRegistros`: a page
  // that counts none is a failed call (null, with its text in `erro`), never an
  // empty page of a complete listing. Omie answers an empty listing with a
  // fault; taken as complete, such a page would make the pull remove every
  // local row the listing did not name.
  std::unique_ptr<SoapMessage> ChamarListagem(const std::string& transporte, const PortSchema& porta,
                                              std::string_view operacao, const SoapMessage& pedido,
                                              std::string_view tag, const char* campoRegistros, std::string& erro);
  // The city's GENE_ID, found or created, with the company that holds it in
  // `empresaCidade`; empty when it can be neither.
  std::string CidadeId(const std::string& cidade, const std::string& uf, long long ibge, std::string& erro,
                       std::string& empresaCidade);
  // The local NCM row (GENERICA 534) of the code: a shared one (company 0) or
  // one the pulls created under the company; nothing when there is none.
  std::optional<LinhaGenerica> NcmId(const std::string& ncm);
  void MontarCliente(const SoapMessage& cliente, int syncId, int emprId, ListaSql& lista);

  bool inicializado_ = false;
  std::string iniLog_;
  std::string appKey_ = "no_key";
  std::string appSecret_ = "no_key";
  bool integracao_ = false;
  std::string bplAtiva_;
  int emprId_ = 0;
  int userId_ = 0;
  OmieTransportSettings transporte_;

  std::unique_ptr<TDmInterfaceOmie> dm_;
  std::unique_ptr<platform::db::Connection> conexaoPropria_;
  platform::db::Connection* conexao_ = nullptr;
  // The database helpers of TFuncoes, bound to this component's connection.
  std::unique_ptr<TFuncoes> banco_;
  platform::db::TransactionOptions opcoesTransacao_{};
  std::unique_ptr<Consultas> consultas_;
  int sessoes_ = 0;

  std::string origemPadrao_;
  int64_t codCCCaixa_ = 0;
  std::string categoriaSuprimento_;
  std::string categoriaSangria_;
  bool ativo_ = false;
  bool listagemCompleta_ = true;
  size_t chamadas_ = 0;
  std::chrono::nanoseconds tempoEmChamadas_{0};
};

// The exception of an operation called before Inicializar.
class EOmieNaoInicializado : public std::runtime_error {
 public:
  EOmieNaoInicializado()
      : std::runtime_error("Não consegui me comunicar com o Omie.\r\rComponente de interface não inicializado!") {}
};

}  // namespace shared::omie
