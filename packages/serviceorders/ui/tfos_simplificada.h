// TfOs_Simplificada: the service-order list ("Ordem(ns) de Serviço"), the
// package's entry form. It filters the company's orders by number, customer,
// phase types and dates, cancels the current order (payments reversed,
// parts returned, authorised invoice cancelled) and hands it to the invoice
// generator. Opened with a parameter ("<anything>;<order id>") it runs as a
// command: cancels that order, replies "OK;" or "ERROR;" through the
// helper's mailbox and closes itself. Logic lives in FiltrarOS_SQL,
// CancelamentoOS and NotaFiscalOS. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "packages/common/ui/tf_basico.h"
#include "packages/serviceorders/cancelamento_os.h"
#include "packages/serviceorders/dm_os_simplificada.h"
#include "packages/serviceorders/estoque_os.h"
#include "packages/serviceorders/nota_fiscal_os.h"
#include "packages/serviceorders/pagamentos_os.h"
#include "platform/core/date_time.h"

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QListWidget;
class QPushButton;
class QTimer;
class QToolButton;

namespace packages::serviceorders::ui {

class TfCad_Os_Simp;
class Tfcad_cliente_os;

// What "Imprimir O.S" says when the list shows no order.
inline constexpr char kNenhumaOrdemParaImprimir[] =
    "Não há ordem de serviço na lista para imprimir. Filtre as ordens e escolha a que deseja imprimir.";

class TfOs_Simplificada : public packages::ui::TfBasico {
 public:
  explicit TfOs_Simplificada(QWidget* mainForm);
  ~TfOs_Simplificada() override;

  TdmOs_Simplificada& Dm() { return *dm_; }
  // The cancellation's phase chooser, when set (tests); otherwise TfEncerramento.
  std::function<void(TdmOs_Simplificada&)> OnEscolheFase;
  // The edit form opened by new / edit, driven through this hook when set
  // (tests); otherwise shown modally.
  std::function<void(TfCad_Os_Simp&)> OnCadastro;
  std::function<void(Tfcad_cliente_os&)> OnCadastroCliente;
  CancelamentoOS& Cancelamento() { return *cancelamento_; }
  NotaFiscalOS& Nota() { return *nota_; }

  // Fills the phase list; true when a phase of type 0 exists.
  bool PreencheFases();
  // "(t1,t2,…)" of the checked phases' types; "" when none is checked.
  std::string Fases() const;
  void btnFiltrarClick();
  void btnLimparClick();
  void ProcessarCancelamento();
  void GerarNotaFiscal1Click();
  void edtCod_ClieExit();
  void btnPesq_ClieClick();
  void btnPesqNrOSClick();
  // Collapses (27) or expands (175) the filter panel.
  void btnFlatClick();
  // The tools menu's register entries, each behind its right.
  void CadClientes1Click();
  void CadastroComDireito(int32_t direito, const char* rotina);
  void btnNovoClick() override;
  void btnAlterarClick() override;

  void FormShow() override;
  void btnExcluirClick() override;
  // The order's report (kind 0) through the report package; with an empty
  // list, the host's printing routine.
  void btnImprimirClick() override;
  void FormKeyPress(int key) override;

 private:
  // The arguments of one reading of the list (FiltrarOS_SQL's).
  struct FiltroLista {
    std::string osId, numero, cliente, fases;
    platform::TDateTime entradaDe = 0, entradaAte = 0, saidaDe = 0, saidaAte = 0;
  };
  // The filter that lists order `id` alone.
  static FiltroLista SoAOrdem(int64_t id);
  // Reads the list with `filtro`, which becomes the list's filter.
  void Lista(const FiltroLista& filtro);
  // Makes order `id` the grid's current row when it is listed.
  void SelecionaOS(int64_t id);
  std::optional<size_t> Atual() const;
  // Binds the grid to the order list and gives it its columns.
  void MostraLista();
  // Titles, formats and hidden fields of the list's grid.
  void MostraColunas();
  // Opens the edit form on a new order or on order `id`, then lists again.
  void AbreCadastroOS(const std::string& parametro);

  TFuncoes& f_;
  QWidget* mainForm_;
  std::unique_ptr<TdmOs_Simplificada> dm_;
  std::unique_ptr<EstoqueOS> estoque_;
  std::unique_ptr<PagamentosOS> pagamentos_;
  std::unique_ptr<NotaFiscalOS> nota_;
  std::unique_ptr<CancelamentoOS> cancelamento_;
  bool temAndamento_ = false;
  bool modoComando_ = false;
  bool limpou_ = false;
  // The list's last filtering added a condition.
  bool filtrada_ = false;
  // The filter the list was last read with (not what the panel holds now).
  FiltroLista filtroLista_;

  QLineEdit* edtParametros_;
  QLineEdit* edtNrOS_;
  QLineEdit* edtCod_Clie_;
  QLineEdit* edtCliente_;
  QToolButton* btnPesq_Clie_;
  QToolButton* btnPesqNrOS_;
  QWidget* panelFiltro_;
  QWidget* corpoFiltro_;
  QToolButton* btnFlat_;
  QLabel* lblTexto_;
  QPushButton* btnImpressao_ = nullptr;
  QPushButton* btnCadCadastros_;
  QMenu* menuFerramentas_;
  QAction* cadEquipamentos_ = nullptr;
  QAction* cadTecnico_ = nullptr;
  platform::db::DataSet cdsPesq_NrOS_;
  QDateEdit* edtDt_Entr_Inicio_;
  QDateEdit* edtDt_Entr_Fim_;
  QDateEdit* edtDt_Entreg_Inicio_;
  QDateEdit* edtDt_Entreg_Fim_;
  QListWidget* chkFase_;
  QPushButton* btnFiltrar_;
  QPushButton* btnLimpar_;
  QPushButton* btnNotaFiscal_;
  QTimer* TimerFechaForm_;
};

}  // namespace packages::serviceorders::ui
