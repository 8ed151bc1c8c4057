// TFuncoes: the helper every program and module carries: session context
// (company, user, connection, the transaction of StartCommit) and small
// database, dialog, file and path services. Owns the StartCommit transaction,
// not the connection, dialogs or log it is given. One object per thread of
// work: never used by two threads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/dialogs.h"
#include "platform/core/log_writer.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace shared {

class TFuncoes {
 public:
  // `dialogs` shows Alerta and MSGAguarde (none: nothing is shown and Alerta
  // gives kMrNone). `log` receives the failures the helper reports besides
  // returning them (none: they are only returned).
  explicit TFuncoes(platform::Dialogs* dialogs = nullptr, const platform::LogWriter* log = nullptr);
  TFuncoes(const TFuncoes&) = delete;
  TFuncoes& operator=(const TFuncoes&) = delete;
  // Rolls back a transaction StartCommit left open; never commits.
  ~TFuncoes();

  // ---- Properties, in declared order -------------------------------------
  std::vector<std::string>& Janelas() { return janelas_; }
  void SetJanelas(std::vector<std::string> value) { janelas_ = std::move(value); }
  const std::string& JanelasFechar() const { return janelasFechar_; }
  void SetJanelasFechar(std::string value) { janelasFechar_ = std::move(value); }
  std::vector<std::string>& HandleJanelas() { return handleJanelas_; }
  void SetHandleJanelas(std::vector<std::string> value) { handleJanelas_ = std::move(value); }
  // The transaction StartCommit opened, or none.
  platform::db::Transaction* Transact() const { return transact_.get(); }
  // Hands the helper a transaction to use as its own (rolls back one it held).
  void SetTransact(std::unique_ptr<platform::db::Transaction> value);
  const std::string& Emp_NOME() const { return empNome_; }
  void SetEmp_NOME(std::string value) { empNome_ = std::move(value); }
  const std::string& Usr_LOGIN() const { return usrLogin_; }
  void SetUsr_LOGIN(std::string value) { usrLogin_ = std::move(value); }
  const std::string& Usr_NOME() const { return usrNome_; }
  void SetUsr_NOME(std::string value) { usrNome_ = std::move(value); }
  int32_t Emp_ID() const { return empId_; }
  // Whether Omie is on, and its keys, are the company's: another company
  // reads its own, never the one chosen before it.
  void SetEmp_ID(int32_t value) {
    if (value != empId_) {
      ativoOmie_ = false;
      omieAppKey_ = omieAppSecret_ = "no_key";
    }
    empId_ = value;
  }
  int32_t Usr_ID() const { return usrId_; }
  void SetUsr_ID(int32_t value) { usrId_ = value; }
  const std::string& WindowsParams() const { return windowsParams_; }
  void SetWindowsParams(std::string value) { windowsParams_ = std::move(value); }
  const std::string& WindowsReturn() const { return windowsReturn_; }
  void SetWindowsReturn(std::string value) { windowsReturn_ = std::move(value); }
  const std::string& ParametrosAbertura() const { return parametrosAbertura_; }
  void SetParametrosAbertura(std::string value) { parametrosAbertura_ = std::move(value); }
  // The connection every database member uses (not owned; may be none).
  platform::db::Connection* Conexao() const { return conexao_; }
  void SetConexao(platform::db::Connection* value) { conexao_ = value; }
  const std::string& JanelaAtiva() const { return janelaAtiva_; }
  void SetJanelaAtiva(std::string value) { janelaAtiva_ = std::move(value); }
  const std::string& Conf_System() const { return confSystem_; }
  void SetConf_System(std::string value) { confSystem_ = std::move(value); }
  bool Impressao() const { return impressao_; }
  void SetImpressao(bool value) { impressao_ = value; }
  const std::string& Log_ID() const { return logId_; }
  void SetLog_ID(std::string value) { logId_ = std::move(value); }
  std::vector<std::string>& SetLabel() { return setLabel_; }
  void SetSetLabel(std::vector<std::string> value) { setLabel_ = std::move(value); }
  // Read through GetInstallDIR; writing has no effect.
  std::string InstallDIR() const { return GetInstallDIR(); }
  void SetInstallDIR(std::string_view) {}
  int32_t WinTop() const { return winTop_; }
  void SetWinTop(int32_t value) { winTop_ = value; }
  platform::TDateTime DtCalendario() const { return dtCalendario_; }
  void SetDtCalendario(platform::TDateTime value) { dtCalendario_ = value; }
  bool Caixa_Empr() const { return caixaEmpr_; }
  void SetCaixa_Empr(bool value) { caixaEmpr_ = value; }
  const std::string& RotinaGenerica() const { return rotinaGenerica_; }
  void SetRotinaGenerica(std::string value) { rotinaGenerica_ = std::move(value); }
  const std::string& RelatorioGenerica() const { return relatorioGenerica_; }
  void SetRelatorioGenerica(std::string value) { relatorioGenerica_ = std::move(value); }
  int32_t ecfImpressora() const { return ecfImpressora_; }
  void SetecfImpressora(int32_t value) { ecfImpressora_ = value; }
  const std::string& Values() const { return values_; }
  void SetValues(std::string value) { values_ = std::move(value); }
  // Read through GetIntegracao; any write only forgets the kept answer.
  bool Integracao() { return GetIntegracao(); }
  void SetIntegracao(bool) { integracao_ = -1; }
  const std::string& BplAtiva() const { return bplAtiva_; }
  void SetBplAtiva(std::string value) { bplAtiva_ = std::move(value); }
  TFuncoes& Referencia() { return *this; }
  bool AtivoOmie() { return GetAtivoOmie(); }
  const std::string& Omie_AppKey() const { return omieAppKey_; }
  const std::string& Omie_AppSecret() const { return omieAppSecret_; }

  // The component tag the fallback dialog caption is built from.
  int Tag() const { return tag_; }
  void SetTag(int value) { tag_ = value; }

  // ---- Transactions (on Conexao) -------------------------------------------
  // How the helper's own transactions (StartCommit's and the short ones of its
  // members) are begun; by default they wait for a locked row as long as it
  // takes. A worker that must not stop behind another program's lock bounds it.
  void SetOpcoesTransacao(platform::db::TransactionOptions opcoes) { opcoesTransacao_ = opcoes; }
  // Begins a transaction in Transact unless one is active there; true.
  // Throws DbError (kUsage) when there is no open Conexao.
  bool StartCommit();
  // True with no Transact. Otherwise commits it and clears Transact: true;
  // false when it is no longer active or the commit fails. A failed commit
  // is logged and its message kept in UltimoErro(); the transaction stays in
  // Transact for the owner to roll back.
  bool Commit();
  // Rolls Transact back and clears it when set; true. A failure of the
  // rollback itself throws DbError (Transact is cleared all the same).
  bool Rollback();

  // ---- Operation scope ------------------------------------------------------
  // The transaction of the operation in progress (an OperationScope), or none.
  // While one is set, every database member of the helper (queries,
  // statements, sequence reads, the packages' helper members) works in it,
  // never commits it and raises on failure; StartCommit's Transact is left
  // alone and keeps its own contract.
  platform::db::Transaction* Escopo() const { return escopo_; }
  // For OperationScope: sets (or, with null, clears) the scope transaction.
  void SetEscopo(platform::db::Transaction* escopo) { escopo_ = escopo; }

  // Runs `fn` in the transaction the helper's members would use now: the
  // scope's, else an active Transact, else a short transaction of its own
  // that is committed after `fn` returns (rolled back when it throws).
  // Exceptions of `fn` and DbError pass through.
  void EmTransacao(const std::function<void(platform::db::Transaction&)>& fn);

  // ---- Queries (in Escopo, else in Transact when one is active, otherwise each
  // in a transaction of its own that is committed at once). Inside a scope a
  // failure is raised (DbError) instead of returned, so the operation stops
  // and its owner rolls it back. ---------------------------------------------
  // Fills `lista` with one text per row: every column's display text followed
  // by `separador` (a row that is only one empty column is left out). True
  // when the query ran, also with no rows. On failure `erro` = message + CRLF
  // + SQL + CRLF and false. Never throws.
  bool SelectSQL(std::string_view sql, std::vector<std::string>& lista, std::string& erro,
                 std::string_view separador = ";");
  // The same with named parameters, for statements that carry outside text.
  bool SelectSQL(std::string_view sql, const platform::db::Params& params, std::vector<std::string>& lista,
                 std::string& erro, std::string_view separador = ";");
  // "SELECT" CRLF campos CRLF "FROM" CRLF tabela CRLF ["WHERE" CRLF condicao
  // CRLF]; true only when at least one row came back.
  bool SelectSQL(std::string_view campos, std::string_view tabela, std::string_view condicao,
                 std::vector<std::string>& lista, std::string& erro, std::string_view separador = ";");
  // Runs one statement; true, or false with `erro` as SelectSQL. Never throws.
  bool ExecuteSQL(std::string_view sql, std::string& erro);
  bool ExecuteSQL(std::string_view sql, const platform::db::Params& params, std::string& erro);
  // Whether the last ExecuteSQL (a script's failing line among them) failed
  // on a row another transaction holds locked, once the wait the helper's
  // transactions allow was over: work to try again later, not a bad statement.
  bool FalhouPorTrava() const { return falhouPorTrava_; }
  // Runs every non-empty line with ExecuteSQL; at the first failure appends
  // "ERRO NA LINHA : i/(count-1) DURANTE EXECUÇÃO DO SCRIPT." and stops.
  // ProcessarMensagens runs at lines 0, 300, 600, ...
  bool ExecuteScript(const std::vector<std::string>& linhas, std::string& erro);
  // The `n`-th column (from 1) of a row text; empty beyond the last. Never throws.
  static std::string Buscar_Coluna(std::string_view linha, int n, std::string_view separador = ";");

  // ---- Server time, sequences, batches -------------------------------------
  // The server's time on `conexao`, to the second (comHora) or the day.
  // Throws DbError.
  static platform::TDateTime DataServidor(const platform::db::Connection& conexao, bool comHora);
  // Next value of the generator "GEN_" + NOME + "_" + sufixo as text, creating
  // it first when missing, in a short transaction of its own (a transaction the
  // caller holds is neither committed nor lost). A name that is not a plain
  // generator name, or a failure, is shown with Alerta and gives "".
  std::string ObterSequencia(std::string_view nome, std::string_view sufixo, bool ignorado = false);
  // ObterSequencia for callers that must not go on without a key: the value as
  // a number. Throws std::runtime_error with the engine's text (nothing is
  // shown) when no value could be drawn.
  int64_t ObterSequenciaId(std::string_view nome, std::string_view sufixo);
  // ObterSequenciaId moving the generator `passo` (>= 1) values at once: one
  // atomic step past numbers that must not be drawn, however many they are.
  int64_t AvancaSequenciaId(std::string_view nome, std::string_view sufixo, int64_t passo);
  // True when the generator "GEN_" + nome + "_" + Emp_ID exists (nome as given).
  bool GeneratorExiste(std::string_view nome);
  // ObterSequencia of "NFCE_LOTE" (modelo != 0) or "NFE_LOTE" with Emp_ID.
  // Throws std::invalid_argument when no number came back.
  int32_t BuscaProximoNumeroLote(int modelo);

  // ---- Kept settings --------------------------------------------------------
  bool GetIntegracao();
  bool GetAtivoOmie();

  // ---- Dialogs ------------------------------------------------------------
  // A confirmation whose Yes throws away or deletes what was entered starts
  // on No (`padrao`); the others on Yes.
  int Alerta(std::string_view mensagem, int tipo, bool confirmar = false,
             platform::BotaoPadrao padrao = platform::BotaoPadrao::kSim);
  // A Yes/No question under a caption of its own.
  int Pergunta(std::string_view mensagem, std::string_view titulo,
               platform::BotaoPadrao padrao = platform::BotaoPadrao::kSim);
  template <typename T>
  static T Se(bool condicao, T a, T b) {
    return condicao ? a : b;
  }
  void MSGAguarde(std::string_view texto, bool mostrar, bool fundo = false);
  // Top-left corner that centres a window in a client area (negatives as 0).
  static std::pair<int, int> CentralizaForm(int largura, int altura, int larguraCliente, int alturaCliente);
  // Brings the named window to the front through OnSetaFoco; false when
  // there is no window system to ask.
  bool SetaFoco(std::string_view janela);

  // ---- Files and paths ------------------------------------------------------
  static bool AguardaArquivoDisponivel(const std::string& arquivo, int tentativas);
  static std::string GetFileVersionStr(const std::string& arquivo);
  static std::string LeVariavelAmbiente(std::string_view nome);
  static std::string GetInstallDIR();
  static std::string GetTempDirectory();
  static std::string CaminhoExecutavel();

  // ---- Hooks ------------------------------------------------------------------
  // Lets pending user-interface work run during long scripts (unset, the
  // dialogs the helper was given do it) and after the wait box changes.
  std::function<void()> ProcessarMensagens;
  // Raises a window by name; set by the user-interface layer.
  std::function<bool(std::string_view janela)> OnSetaFoco;
  // When set, Alerta hands its text to it instead of showing a box and
  // returns its answer: a routine running without a visible window (an
  // exported routine) collects the texts rather than block its caller.
  std::function<int(std::string_view mensagem, int tipo, bool confirmar)> OnAlerta;

  // Text of the last failure this helper logged (commit, generator creation).
  const std::string& UltimoErro() const { return ultimoErro_; }

 private:
  template <typename Fn>
  void InTransaction(Fn&& fn);
  bool RunSelect(std::string_view sql, const platform::db::Params& params, std::vector<std::string>& lista,
                 std::string& erro, std::string_view separador, bool& anyRow);
  void Registra(std::string texto);
  // ObterSequencia's steps; throws on failure.
  std::string ProximoValorSequencia(std::string_view nome, std::string_view sufixo, int64_t passo = 1);

  platform::Dialogs* dialogs_;
  const platform::LogWriter* log_;

  std::vector<std::string> janelas_;
  std::string janelasFechar_;
  std::vector<std::string> handleJanelas_;
  std::unique_ptr<platform::db::Transaction> transact_;
  std::string empNome_;
  std::string usrLogin_;
  std::string usrNome_;
  int32_t empId_ = 0;
  int32_t usrId_ = 0;
  std::string windowsParams_;
  std::string windowsReturn_;
  std::string parametrosAbertura_;
  platform::db::Connection* conexao_ = nullptr;
  platform::db::Transaction* escopo_ = nullptr;
  platform::db::TransactionOptions opcoesTransacao_{};
  std::string janelaAtiva_;
  std::string confSystem_;
  bool impressao_ = false;
  std::string logId_;
  std::vector<std::string> setLabel_;
  int32_t winTop_ = 0;
  platform::TDateTime dtCalendario_ = 0;
  bool caixaEmpr_ = false;
  std::string rotinaGenerica_;
  std::string relatorioGenerica_;
  int32_t ecfImpressora_ = 0;
  std::string values_;
  int integracao_ = -1;  // -1 unknown, 0 no, 1 yes
  std::string bplAtiva_;
  bool ativoOmie_ = false;
  std::string omieAppKey_ = "no_key";
  std::string omieAppSecret_ = "no_key";
  int tag_ = 0;
  std::string ultimoErro_;
  bool falhouPorTrava_ = false;
};

}  // namespace shared
