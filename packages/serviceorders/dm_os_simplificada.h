// TdmOs_Simplificada: the data module of the service orders. It owns every
// data set of the package and the rules of the records themselves: keys and
// defaults of new rows, the order number, the totals, the scheduling clash
// checks, the list of items already on the order, the control set of the
// parts deleted during one editing, and the save that writes an order with
// its services, parts, payments and one phase-history row in one
// transaction. Forms bind to it; it shows nothing but TFuncoes messages.
// One per opening of the package; UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "packages/common/funcoes.h"
#include "packages/common/package_module.h"
#include "platform/core/date_time.h"
#include "platform/db/data_set.h"

namespace packages::serviceorders {

// Ends an operation silently after its message was shown (the callers see
// an abandoned step, not a second error).
struct Abort : std::exception {
  const char* what() const noexcept override { return "operação interrompida"; }
};

// A row the database refused while an order was written: the message prefix
// of the data set it belongs to and the engine's text.
struct Recusa : std::runtime_error {
  Recusa(std::string prefixoDoConjunto, const std::string& mensagem)
      : std::runtime_error(mensagem), prefixo(std::move(prefixoDoConjunto)) {}
  std::string prefixo;
};

// Told when a save finds the order's state changed by another workstation
// since this one read it; nothing of the save is written.
inline constexpr char kOsAlteradaEmOutraEstacao[] =
    "Esta O.S. foi alterada em outra estação depois que foi aberta aqui (a fase dela mudou); nada foi gravado. Feche "
    "a O.S. e abra-a de novo para ver como ela está agora.";

// Registered by name with the host, as the package's forms are.
class TdmOs_Simplificada : public DataModule {
 public:
  explicit TdmOs_Simplificada(TFuncoes& funcoes);
  TdmOs_Simplificada(const TdmOs_Simplificada&) = delete;
  TdmOs_Simplificada& operator=(const TdmOs_Simplificada&) = delete;

  TFuncoes& Funcoes() const { return f_; }

  // ---- Data sets ------------------------------------------------------------
  // The order (one row on show: the order being edited) and its nested
  // details, which the save applies together.
  platform::db::DataSet cdsOs_Simplificada;
  platform::db::DataSet cdsOs_Servicos;
  platform::db::DataSet cdsOs_Pecas;
  platform::db::DataSet cdsAcertos;
  platform::db::DataSet cdsFaseMov;
  // Lookups and settings.
  platform::db::DataSet cdsFase;
  platform::db::DataSet cdsPesq_Encerr;
  platform::db::DataSet cdsConf_OS;
  platform::db::DataSet cdsConf_Sistema;
  platform::db::DataSet cdsPesq_Clientes;
  platform::db::DataSet cdsPesq_Telefone;
  platform::db::DataSet cdsPesq_End;
  platform::db::DataSet cdsEndereco;
  platform::db::DataSet cdsPesqEquip;
  platform::db::DataSet cdsPesq_Tec;
  platform::db::DataSet cdsCli_Financ;
  platform::db::DataSet cdsPesq_Tab_Preco;
  platform::db::DataSet cdsTabPre_Serv;
  platform::db::DataSet cdsTabPre_Pecas;
  // Parts deleted during this editing (ACAO "DEL"), released after a save.
  platform::db::DataSet cdsControlePecas;

  // ---- Opening ----------------------------------------------------------------
  // Opens the customers, settings and flags of the company (negative stock
  // allowed: GENERICA 516 row 2, GENE_NUMBER1 "1").
  void PreparaOS();
  // Starts a new order (keys, number, defaults) with empty details.
  void NovaOS();
  // Opens order `id` of the company with its details; false when there is none.
  bool AbreOS(int64_t id);
  // Reopens the phase history of order `id`.
  void AbreFaseMov(int64_t id);
  // Reads the current order's payments again as stored.
  void ReabreAcertos();
  // Reopens a lookup with parameters (the company is always EMPR_ID).
  void Reabre(platform::db::DataSet& dataSet, const platform::db::Params& params = {});
  // The item price lists for the order's price table.
  void AbrePesq_Serv();
  void AbrePesq_Pecas();

  // ---- The order row ------------------------------------------------------------
  const platform::db::Value& Os(std::string_view campo) const;
  void SetOs(std::string_view campo, platform::db::Value valor);
  bool OsVazio(std::string_view campo) const { return Os(campo).IsNull() || Texto(Os(campo)).empty(); }
  bool OsNova() const;
  // A configuration word of CONF_OS_SIMP ("" when there is no row).
  std::string Conf(std::string_view campo) const;
  // The services and parts as the settings name them, in messages
  // ("Serviço" and "Peças" when the company left the word empty).
  std::string NomeServicos() const;
  std::string NomePecas() const;

  // ---- Record rules ----------------------------------------------------------------
  std::string Gera_Num_OS() const;
  // Totals of the order from its lines and payments (TOTAL_APAGAR aside).
  void SomaOS();
  double TotalAPagar() const { return totalApagar_; }
  double TotalServicos() const;
  double TotalPecas() const;
  double TotalPago() const;
  // Appends a service or part line (defaults of the new-record rules).
  size_t NovoServico();
  size_t NovaPeca();
  // Posts a line through its before-post rules. False when the line was
  // refused (an incomplete new line is dropped silently, an incomplete stored
  // line shows its message).
  bool PostServico(size_t linha);
  bool PostPeca(size_t linha);
  // The columns the price-list searches ask for, and the filling of a line
  // from such an answer (";"-joined, in that order): item, price row, the
  // order's table, the table price as final and unit price.
  static constexpr char kColunasServico[] = "PROD_ID;PROD_DESCRICAO;PROD_UNIDADE;TPRC_PRC_FINAL;TPRC_ID;PROD_FLG_FRACIONADO";
  static constexpr char kColunasPeca[] =
      "ID;PROD_ID;PROG_ID;PROD_DESCRICAO;PROD_UNIDADE;TPRC_PRC_FINAL;TPRC_ID;PRODUTO_ID;PROD_FLG_FRACIONADO";
  // The row of `lista` whose `campo` equals the typed code (digits only,
  // blanks around ignored), as Busca_Registro answers it; "" when the text
  // is not a code or nothing matches. The code never becomes SQL.
  std::string BuscaPorCodigo(platform::db::DataSet& lista, std::string_view colunas, std::string_view campo,
                             std::string_view codigo);
  void PreencheServico(size_t linha, std::string_view resposta);
  void PreenchePeca(size_t linha, std::string_view resposta);
  // Deletes a line through its before-delete rules (item list, control copy).
  void ExcluiServico(size_t linha);
  void ExcluiPeca(size_t linha);
  // 0 free, 1 the customer, 2 the schedule technician has an order in the
  // same minute.
  int ValidaAgendaUt();
  bool AlteraAgendamento();
  // Enabled payment forms of a kind: " 1, 5", or "0".
  std::string BuscaFrmPagamento(int tipo);

  // ---- Item list ------------------------------------------------------------------
  void AddPeca(std::string_view id);
  void DelPeca(std::string_view id);
  bool TemPeca(std::string_view id) const;
  void LimpaPecas() { itens_.clear(); }

  // ---- Control set ------------------------------------------------------------------
  void PrepararControle();
  void AdicionarPecasControle(std::string_view acao, size_t linha);
  bool TemPecasPendentesdeCancelamentoReserva() const { return cdsControlePecas.RowCount() > 0; }

  // ---- Snapshots -------------------------------------------------------------
  // The editing as it stands (the order, its details, the control set), so a
  // refused save can give it back untouched.
  struct Instantaneo {
    platform::db::DataSet mestre, servicos, pecas, acertos, faseMov, controle;
    std::vector<std::string> itens;
  };
  Instantaneo Tira() const;

  // The closing-phase search (cdsPesq_Encerr): the chosen phase, its name and
  // its kind as the order's state; no choice empties the phase.
  void EscolheFaseEncerramento();
  void Restaura(const Instantaneo& instantaneo);

  // ---- Saving ---------------------------------------------------------------------
  // Posts the order and writes it with its services, parts, payments and one
  // phase-history row (the order's phase now) in one transaction (a closed
  // order not yet received is stamped billed and received by the user now): the
  // helper's operation scope when one is open (its owner commits), else one
  // of its own. On any refusal nothing is written, the message is shown,
  // the cached changes are kept for another try, and false is returned (the
  // owner of an outer scope must then roll it back). A stored order whose
  // state (OSSP_STATUS) another workstation changed since it was read here is
  // not written: kOsAlteradaEmOutraEstacao is shown and false returned.
  bool GravaOS();
  // Writes the order's pending changes (the reservation flags) in the
  // helper's current operation scope; throws on refusal. For the stock
  // routines, which move stock in the same transaction.
  void AplicaNoEscopo();

  // ---- State the forms set ------------------------------------------------------
  bool boolEstNegativo = false;
  bool boolCobra_Serv = false;
  bool boolCobra_Pecas = false;
  bool boolEmEncerramento = false;
  bool AgendamentoOK = false;
  bool boolInseriuEquip = false;
  // The edit form is the active one: incomplete lines are refused.
  bool ValidaCompletude = false;
  // Schedule the order takes when it is posted while being scheduled.
  platform::TDateTime DataHoraAgendamento = 0;
  int64_t intID_OS = 0, intEmpr_ID_OS = 0, intFase_ID_OS = 0, intFase_Empr_ID_OS = 0;
  int64_t intClieIdAtend = 0, IntEquipIdAtend = 0;
  std::string strClie_ID;
  std::string TabPreco_ID;
  std::string strRetorno;
  bool VoltaFocuEdtClie = false;
  int64_t OpFatPadrao() const { return opFatPadrao_; }

  // Display text of a value ("" for null).
  static std::string Texto(const platform::db::Value& valor);
  // A value as a number (0 for null or text that is none).
  static double Numero(const platform::db::Value& valor);
  static int64_t Inteiro(const platform::db::Value& valor);

 private:
  // How the lookups read in the search window (titles and formats).
  void DeclaraLeituraDasListas();
  void CarregaNomeFields();
  void AbreDetalhes(int64_t id);
  void AbreMestre(std::string_view condicao, const platform::db::Params& params);
  int64_t ProximoId(std::string_view chave);
  void RegrasServicos();
  void RegrasPecas();
  void RegrasFaseMov();
  void MostraRecusa(const std::string& prefixo, const std::string& mensagem);
  // True for a new order, or when the stored order's state is still the one
  // this module read, then held under a row lock in `t` until it ends.
  bool EstadoComoLido(platform::db::Transaction& t);
  void GeraFase();

  TFuncoes& f_;
  std::map<const platform::db::DataSet*, const char*> comandos_;
  std::vector<std::string> itens_;
  int64_t opFatPadrao_ = 0;
  double totalApagar_ = 0;
};

}  // namespace packages::serviceorders
