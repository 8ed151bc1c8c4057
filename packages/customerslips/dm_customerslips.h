// TdmCustomerslips: the data module of the customer bank slips. It lists the
// company's receivables paid by bank slip (cdsContasReceber), asks the
// bank-slip service (BoletosVarejon) which slips it holds for them
// (cdsBoleto) and marks each row with its slip state; it generates,
// synchronises, e-mails and re-texts slips, keeps the company's default slip
// texts, and prepares the settlement of paid slips (punctuality discount and
// the settlement text). Plain C++ over the host's helper; the browse form
// owns it. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "packages/common/funcoes.h"
#include "packages/customerslips/client/boletos_interface.h"
#include "platform/core/date_time.h"
#include "platform/db/data_set.h"

namespace packages::customerslips {

// The filter of the receivable list; 0 means no filter for ids and dates. A
// date range filters only when both of its bounds are set.
struct FiltroContas {
  std::string situacao;  // "A", "F", "C", "D", "P"; "T" or "" for all
  int32_t cliente = 0;
  platform::TDateTime recebidoDe = 0, recebidoAte = 0;
  platform::TDateTime vencimentoDe = 0, vencimentoAte = 0;
  platform::TDateTime emissaoDe = 0, emissaoAte = 0;
  int32_t centroCusto = 0;
  int32_t plano = 0;
};

// One slip of the service's list, as cdsBoleto holds it.
struct BoletoListado {
  TBoleto boleto;                    // as the service sent it
  platform::TDateTime dataVenc = 0;  // its due date read as a date (0 when unreadable)
  double valorDesconto = 0;          // from the customer's slip discount percentage
};

// The company's default slip texts (cdsMensagens).
struct MensagensBoleto {
  std::string Demostrativo1, Demostrativo2, Demostrativo3;
  std::string Instrucao1, Instrucao2, Instrucao3, Instrucao4;
  std::string Assunto, Email_Copia;
};

// What settling the ticked rows needs after the punctuality discount: the
// text for the settlement routine (empty: nothing to settle) and the lines
// of the rows that were left out, with why.
// A punctuality discount written before the settlement: the receivable,
// its value before and after, and the history row that tells it.
struct DescontoAplicado {
  int64_t crecId = 0;
  double antes = 0;
  double depois = 0;
  int64_t movimentoId = 0;
};

struct PreparoBaixa {
  std::string texto;
  std::string avisos;
  // Undone (DesfazerDescontos) when the settlement does not run.
  std::vector<DescontoAplicado> descontos;
};

// The macros an instruction line may hold: Macros[0] stands for the
// receivable's fine (CREC_VALOR_MORA), Macros[1] for its interest
// (CREC_VALOR_JUROS). Letters compare without regard to case.
inline constexpr std::array<std::string_view, 2> Macros = {"#m", "#j"};

// Slip states of SINCRONIZADO.
inline constexpr int kNaoGerado = 0;
inline constexpr int kNaoSincronizado = 1;
inline constexpr int kSincronizado = 2;

class TdmCustomerslips {
 public:
  // Reads "varejon.ini" in `pastaIni` (the host program's folder in use) and
  // configures the service client (PrepareConfig). `tls` names an extra
  // trusted CA file; `log` gets the client's failure lines.
  TdmCustomerslips(TFuncoes& funcLocal, std::filesystem::path pastaIni, shared::rest::RestTlsSettings tls = {},
                   std::function<void(const std::string&)> log = {});
  TdmCustomerslips(const TdmCustomerslips&) = delete;
  TdmCustomerslips& operator=(const TdmCustomerslips&) = delete;

  TFuncoes& funcLocal() { return *funcLocal_; }
  void SetfuncLocal(TFuncoes& funcoes) { funcLocal_ = &funcoes; }
  TBoletosInterface& BoletosVarejon() { return boletos_; }
  bool Debug() const { return debug_; }
  void SetDebug(bool debug) { debug_ = debug; }

  // Reads [VarejonBoletos] Auth and Url (missing: empty) and hands the
  // settings, with the current company, to the client. Never throws for a
  // missing file.
  TBoletosConfig PrepareConfig();

  // ---- The receivable list -------------------------------------------------------
  platform::db::DataSet& cdsContasReceber() { return cdsContasReceber_; }
  const platform::db::DataSet& cdsContasReceber() const { return cdsContasReceber_; }
  bool ListaAberta() const { return listaAberta_; }
  // Called before and after the list is rebuilt (the grid's model resets).
  std::function<void()> AntesDeRecarregar;
  std::function<void()> DepoisDeRecarregar;
  // (Re)opens the list, asks the service for its slips and derives every
  // row's state and slip texts. Throws DbError; service failures leave every
  // row "Não Gerado".
  void OpenCdsContasReceber(const FiltroContas& filtro);
  // The list was read again by other means (the browse form's own filter):
  // asks the service for its slips and derives every row's state anew, as
  // an opening does. Throws as OpenCdsContasReceber.
  void ListaRelida();
  void FechaLista();
  // The server's date (no time), read when the list was last opened.
  platform::TDateTime DataServidorLista() const { return dataServidor_; }

  // ---- The slip list -------------------------------------------------------------
  bool BoletosAbertos() const { return boletosAbertos_; }
  const std::vector<BoletoListado>& cdsBoleto() const { return cdsBoleto_; }
  // The slip of receivable `crecId`, or null.
  const BoletoListado* BoletoDaConta(int64_t crecId) const;

  // ---- Row fields ----------------------------------------------------------------
  bool Selecionada(size_t linha) const;
  void SetSelecionada(size_t linha, bool marcada);
  int Sincronizado(size_t linha) const;
  bool Pago(size_t linha) const;
  int64_t CrecId(size_t linha) const;
  std::string Texto(size_t linha, std::string_view campo) const;
  // The state the grid shows: "Não Gerado", "Não Sincronizado (Aberto)", ...
  std::string EstadoBoleto(size_t linha) const;
  // The rows ticked, as CREC_ID texts in list order.
  std::vector<std::string> GetIDSelecionado() const;
  std::optional<size_t> LinhaDaConta(int64_t crecId) const;

  // ---- Lookups of the browse form's filter ---------------------------------------
  // The company's customers; the active cost centres with their banks; the
  // active, non-system credit plans with a dotted code of one cost centre.
  // Each (re)opens its list. Throw DbError.
  platform::db::DataSet& cdsClientes() { return cdsClientes_; }
  platform::db::DataSet& cdsPesqCentroCusto() { return cdsPesqCentroCusto_; }
  platform::db::DataSet& cdsPesqPlano() { return cdsPesqPlano_; }
  void AbreClientes();
  void AbrePesqCentroCusto();
  void OpenClientDataSet(std::string_view centroCusto);

  // ---- Small operations ----------------------------------------------------------
  // The prefix followed by the number left-padded with "0" to 10 characters
  // (a longer number is kept whole).
  static std::string MontaNossoNumero(std::string_view prefixo, std::string_view numero);
  // "2025-08-07" gives "07/08/25"; a shorter text gives what it holds.
  static std::string DateMySqlToLocal(std::string_view texto);
  // The value as an SQL number literal: "." decimal separator, no grouping.
  static std::string FormatFloatSQL(double valor);
  // `texto` without any character of `caracteres` (letters in either case).
  static std::string RetirarCaracteres(std::string_view caracteres, std::string_view texto);
  // Rounds half to even at `casas` decimals, as the ABNT rule does.
  static double RoundABNT(double valor, int casas);
  // The instruction lines of a slip message: its first four lines, padded
  // with empty lines to four.
  static std::vector<std::string> LinhasInstrucao(std::string_view mensagem);

  // ---- Slip messages ---------------------------------------------------------------
  // Loads the company's stored defaults into cdsMensagens (a missing
  // section or key reads as empty). Throws DbError.
  void RetornaMensagensIni();
  // The company's settings row's slip texts (CSIS_MENSAGEM_BOLETO); "" when
  // the row or the text is missing. Throws DbError.
  std::string OpencdsConf_Sistema();
  // Stores cdsMensagens as the company's defaults (only section MENSAGENS is
  // kept, each text on its key's line: a line break becomes a blank) and
  // closes it. No effect when it is not open. Throws DbError.
  void SalvaMensagemIni();
  std::optional<MensagensBoleto>& cdsMensagens() { return cdsMensagens_; }
  // Applies the texts (statement lines 2 and 3, subject, copy address) to
  // every ticked row: at the service for rows with a slip (listed with one,
  // or found there now: another station may have generated it); otherwise stored
  // in the receivable's BOLETO row, so that the reload keeps them and the
  // slip generated later carries them. Each row keeps its own first statement line (its receivable's
  // description) and takes its instruction lines from its own BOLT_MENSAGEM.
  // The texts travel each in its own member, so a ";" typed in one (a copy
  // list "a@x.com;b@x.com") stays there. One line per row. Refused whole,
  // as generation is, while the service's slips of the list are unknown.
  std::string AtualizaMensagens(const MensagensBoleto& mensagem);
  // The row's texts, as the messages dialog leaves them.
  MensagensBoleto MensagemDaLinha(size_t linha) const;
  void SetTextoLinha(size_t linha, std::string_view campo, std::string valor);
  // `texto` with Macros[0] (any case) replaced by the row's CREC_VALOR_MORA
  // and Macros[1] by its CREC_VALOR_JUROS, in the regional number format.
  std::string GetMsgMacroSub(size_t linha, std::string_view texto) const;

  // ---- Generation, synchronisation, sending ---------------------------------------
  // A slip filled from row `linha`, the instruction lines and cdsMensagens
  // (the subject and copy address the row had stored win over these).
  TBoleto PrepararBoleto(size_t linha, const std::vector<std::string>& instrucoes) const;
  // Generates the slips of the ticked rows; one line per row. Refused whole
  // while the service's slips of the list are unknown (their listing
  // failed): a slip already there, or paid, would be registered again. A
  // receivable another station changed since the listing, or whose slip the
  // service holds by now, is left out, said.
  std::string GerarBoleto();
  // Pushes receivable `crecId`'s state to the service; `erro` gets the
  // failure line, empty on success or when the id is not listed. Not when
  // the stored receivable is no longer as listed, nor over a slip the bank
  // already paid (said, pointing to the settlement).
  void GerarBoleto(int64_t crecId, std::string& erro);
  // Synchronises the ticked rows (none ticked: asks, then every row that
  // differs). Refused, as generation is, while the service's slips of the
  // list are unknown.
  std::string Sincronizar();
  // E-mails the ticked, synchronised slips.
  std::string EnviarBoleto();

  // ---- Settlement ----------------------------------------------------------------
  // Leaves out every ticked row not yet in `falhas` whose receivable is
  // stored as received (settled before, or received at another station
  // since the listing), cancelled or returned, whatever the list says: its
  // id goes into `falhas`, one line each says so. Throws DbError.
  std::string DeixaDeForaAsRecebidas(std::vector<int64_t>& falhas);
  // Gives every ticked row whose slip was paid while the receivable is open
  // the paid amount as its value, each with its history row, each in one
  // transaction. Returns the lines of the rows that failed, and of those
  // whose paid slip came without its paid amount (left as they are); their
  // ids go into `falhas`.
  std::string AplicarDescontoPorPontualidade(std::vector<int64_t>& falhas, std::vector<DescontoAplicado>& aplicados);
  // Writes the value change of one receivable (history row and CREC_VALOR)
  // in one transaction. False with `erro` when it could not be stored, and
  // when the stored receivable is no longer as listed (`antes` its value):
  // gone, received meanwhile, or of another value.
  // A receivable paid in full (same value) is left as it is, with no row.
  // `aplicado` tells what was written, for undoing it.
  bool CriarMovimentoDesconto(int64_t crecId, double antes, double depois, std::string& erro,
                              std::optional<DescontoAplicado>& aplicado);
  // Puts back the value and removes the history row of each discount whose
  // receivable is still as the discount left it; the lines of those that
  // could not be undone.
  std::string DesfazerDescontos(const std::vector<DescontoAplicado>& descontos);
  // The punctuality discount, then the settlement text of the ticked rows:
  // "id;paid;charged;differs" joined by "|". Rows already received, rows
  // without a slip, rows whose slip the service reports neither paid nor with
  // an amount received, and rows whose discount failed are left out and
  // reported.
  PreparoBaixa PrepararBaixa();

 private:
  // Everything an opening derives from the rows just read: the service's
  // slips, each row's state and slip texts.
  void DerivaEstados();
  void AbreBoletos();
  // False when the list holds rows but the service's slip list of them
  // could not be read.
  bool SituacaoDosBoletosConhecida() const;
  // Why row `linha` no longer stands as listed (gone, another status, or
  // another value, due date, description or customer), re-read from the
  // database; empty when it does. Throws DbError.
  std::string MudancaDesdeALista(size_t linha);
  // Why receivable `crecId` is not to get a new slip now, asked of the
  // service at the last moment (another station may have generated it since
  // the listing): "já foi gerado" when the service holds one, or that the
  // service did not say; empty when it holds none.
  std::string SlipJaNoServico(int64_t crecId);
  // Whether the service holds a slip of receivable `crecId` now; nothing,
  // with `falha` saying so and what to do, when it did not answer.
  std::optional<bool> ServicoTemBoleto(int64_t crecId, std::string& falha);
  void CalculaEstados();
  void CalculaTextos();
  // Row `linha` read texts stored for its receivable (BOLT_ASSUNTO...).
  bool TemMensagemGravada(size_t linha) const;
  // Row `linha` shows texts of its own, stored, rather than the defaults.
  bool MensagemPropria(size_t linha) const;
  // Stores the texts of receivable row `linha` in its BOLETO row. Throws
  // DbError, or runtime_error when the row is gone.
  void GravaMensagemSemBoleto(size_t linha, const MensagensBoleto& textos);
  int32_t Empresa() const { return funcLocal_->Emp_ID(); }
  platform::db::Connection& Conexao() const;

  TFuncoes* funcLocal_;
  std::filesystem::path pastaIni_;
  TBoletosInterface boletos_;
  bool debug_ = false;

  platform::db::DataSet cdsContasReceber_;
  platform::db::DataSet cdsClientes_{"CLIENTES", {"CLIE_ID", "CLIE_EMPR_ID"}};
  platform::db::DataSet cdsPesqCentroCusto_{"CENTRO_CUSTO", {"CECU_ID", "CECU_EMPR_ID"}};
  platform::db::DataSet cdsPesqPlano_{"PLANO_CONTAS", {"PLCT_ID", "PLCT_EMPR_ID", "PLCT_CECU_ID", "PLCT_CECU_EMPR_ID"}};
  bool listaAberta_ = false;
  platform::TDateTime dataServidor_ = 0;
  std::vector<BoletoListado> cdsBoleto_;
  std::unordered_map<int64_t, size_t> boletoPorConta_;  // CREC_ID -> first slip in cdsBoleto_
  bool boletosAbertos_ = false;
  std::optional<MensagensBoleto> cdsMensagens_;
};

}  // namespace packages::customerslips
