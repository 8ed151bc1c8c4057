// TfCad_Os_Simp: the form on which one service order is created and worked
// on ("Lançamento de ordem de serviços"). Opened by the host with a
// parameter ("dsInsert;customer;equipment|AGENDAR" for a new order, any
// other first field and the order id for an existing one) it makes its own
// data module and replies "<id>;<customer>;<equipment>" when it closes
// ("0" when cancelled without a customer). The customer, equipment,
// services and parts are looked up by typed code or the search dialog;
// the phase buttons move the order through its phases; OK checks and writes
// the order with its lines, phase row and stock reservation. Logic lives in
// the data module and the package's rule classes (ClienteOS, LinhasOS,
// EstoqueOS, PrecosOS, PagamentosOS, EncerramentoOS). UI thread only.
//
// The form's code is split by what it shows: tfcad_os_simp.cpp (the frame,
// the phases, the schedule and the save), tfcad_os_simp_cliente.cpp (the
// customer, its address, phone and price table, and the equipment),
// tfcad_os_simp_itens.cpp (services and parts with their technicians),
// tfcad_os_simp_pagamentos.cpp (payments and closing) and
// tfcad_os_simp_impressao.cpp (printing and the hand-offs to other routines).
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "packages/common/ui/tf_cadastro.h"
#include "packages/serviceorders/cliente_os.h"
#include "packages/serviceorders/dm_os_simplificada.h"
#include "packages/serviceorders/estoque_os.h"
#include "packages/serviceorders/linhas_os.h"
#include "packages/serviceorders/precos_os.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QToolButton;
class QVBoxLayout;

namespace packages::serviceorders::ui {

class Tfpermissao_OS;
class TfLancamentos_OS;
class TfRelatorio_Escolha;
}  // namespace packages::serviceorders::ui

namespace packages::serviceorders {
class EncerramentoOS;
class PagamentosOS;
}  // namespace packages::serviceorders

namespace packages::serviceorders::ui {

class TfCad_Os_Simp : public packages::ui::TfCadastro {
 public:
  explicit TfCad_Os_Simp(QWidget* mainForm);
  ~TfCad_Os_Simp() override;

  // The browse's data module (not owned); without one the form makes its own
  // when opened with a parameter.
  void SetDm(TdmOs_Simplificada* dm) { dm_ = dm; }
  TdmOs_Simplificada* Dm() const { return dm_; }
  EstoqueOS* Estoque() const { return estoque_.get(); }

  // The supervisor dialog is shown through this hook when set (tests fill
  // and press it); otherwise modally.
  std::function<void(Tfpermissao_OS&)> OnPermissao;
  // The report choice of the print button is shown through this hook when
  // set (tests press it); otherwise modally.
  std::function<void(TfRelatorio_Escolha&)> OnRelatorio;
  // The payment dialog is shown through this hook when set (tests fill and
  // press it); otherwise modally.
  std::function<void(TfLancamentos_OS&)> OnLancamento;
  // The phase chooser of the closing, when set (tests); otherwise TfEncerramento.
  std::function<void(TdmOs_Simplificada&)> OnEscolheFase;

  // ---- Operations other parts use ------------------------------------------
  bool AutorizaSupervisor(int32_t direito);
  // The last press of a "+" took its line (or dropped an empty one).
  bool ItemIncluido() const { return boolItemIncluido_; }
  void SetstrUsuario(std::string usuario) { strUsuario_ = std::move(usuario); }
  void SetstrSenha(std::string senha) { strSenha_ = std::move(senha); }
  bool ValidaCampos_Andamento();
  // Brings the tab pages above `controle` to the front and focuses it when it
  // can take the focus; answers whether it could.
  bool FocarCampo(QWidget* controle);
  bool ValidaAgendamento();
  void SetRetorno();
  void CancelarAtualizacoes();
  // The payment checks of the save: amounts, change and the order's discount
  // (its band, with a supervisor when the user lacks the right).
  bool ValidaPagamento();
  // Prints the order through the report choice (print button).
  void btnImprimirClick();
  // The receipts offered by the save: intake after an equipment was chosen
  // with its search button, delivery of a closed order's equipment.
  void PrintRelEntradaEquip();
  void PrintRelEntregaEquip();
  PagamentosOS& Pagamentos();
  // Unit discounts of every posted line again (final price − unit price).
  void RecalcularOS();
  // The order's totals from its lines and payments, shown (the amount paid
  // included).
  void ValoresOS();

  // ---- Handlers: the frame, phases and schedule ------------------------------
  void FormShow() override;
  void btnOKClick() override;
  void btnCancelarClick() override;
  void MovePhase(int passo);  // SpeedButton3 (-1), SpeedButton13 (+1)
  void SpeedButton12Click();
  void edtCod_Fase_AgendExit();
  void edtTec_LaudoExit();
  void btnPesq_Tec_LaudoClick();
  void edtCodTec_AgendExit();
  void SpeedButton2Click();
  void SpeedButton9Click();

  // ---- Handlers: customer and equipment ----------------------------------------
  void edtClie_IDEnter();
  void edtClie_IDExit();
  void btnLocalizaClienteClick();
  // Another address or phone of the order's customer.
  void btnLocalizarEnderecoClick();
  void btnPesq_TelefoneClick();
  void edtCod_EquipExit();
  void btnLocaliza_EquipClick();
  void edtCodTabPrecoExit();
  void btnPesq_Tab_PrecoClick();
  // Asks to delete every line before the price table changes; true when
  // the user agreed and they were deleted.
  bool MsgApagaServEPecas();
  // The order's table from the search (none chosen: no table), or from the
  // typed code.
  void Busca_Tab_Preco();
  void Busca_Tab_Preco_EdtCodTabPreco(const std::string& codigo);

  // ---- Handlers: services and parts ----------------------------------------------
  void btnLocaliza_Serv_RealizarClick();
  void btnLocaliza_PecasClick();
  void edtCod_ServExit();
  void edtQtd_ServExit();
  void edtValor_ServExit();
  void btnIncluirServiceClick();
  void btnExcluirServicoClick();
  void edtCod_PecasExit();
  void edtQtd_PecasExit();
  void edtValor_PecasExit();
  void btnIncluirPecasClick();
  void btnExcluirPecaClick();
  void edtTecExit();
  void btnPesq_TecClick();

  // ---- Handlers: payments and closing ----------------------------------------------
  // The order's discount as typed in the payment tab.
  void edtDescontoExit();
  // Closes the order (phase chosen, state 2 or 1) or takes the closing back.
  void btnEncerramentoClick();
  // The payment buttons (1 cash, 2 cheque, 3 other) and the payment grid.
  void btnPagamentoClick(int tipo);
  void DBGrid7DblClick();
  // The session rules of entering (novo) or changing a payment.
  bool PossoFazerLancamentos(bool novo);

  // ---- Handlers: hand-offs to other routines ---------------------------------------
  void LinkEquipamentoClick();
  // The captions that open a register: right `direito`, host routine `rotina`.
  void LinkClienteClick();
  void LinkTabPrecoClick();
  void LinkTecnicoClick();
  void LinkTecLaudoClick();
  void LinkProdutoClick(bool servico);

 protected:
  void done(int resultado) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // Puts the phase `achada` (a search's answer) on the schedule, or none.
  void FaseAgendada(const std::string& achada);
  // ---- The frame (tfcad_os_simp.cpp) ------------------------------------------------
  void Monta();
  void MontaCabecalho(QVBoxLayout* raiz);
  void MontaLaudoEExtras();
  void MontaRodape(QVBoxLayout* raiz);
  // Runs a handler with its failure shown instead of reaching the event loop.
  void Protegido(const std::function<void()>& acao);
  // A caption that opens a register: `clique` runs (protected) once the
  // order is open.
  void LigaLegenda(QLabel* legenda, std::function<void()> clique);
  void CarregaLabels();
  void MostraOrdem();
  void BloqueiaTudo(bool bloqueia);
  void CopiaFase(const platform::db::DataSet& fases, size_t linha);
  void GravaTextos();
  // After a refused save: the required fields left empty are marked, the
  // focus on the first (the customer, the free field the settings require).
  void MarcaFaltantes();
  // Writes the order with its stock releases and posts the editing's
  // pending payments to the till in the same transaction (a refusal of
  // either writes nothing and keeps the editing); empties the pending list
  // once written. Without `comTroco` the change is left for a later save.
  // With `baixa` the parts leave the stock in that transaction too (the save
  // closes the order).
  bool GravaComLancamento(bool cancelaReserva, bool comTroco = true, bool baixa = false);
  // A line the save refused: put under edit, the edit to put right focused.
  void MostraLinhaRecusada(const LinhasOS::Recusa& recusa);
  bool Parametrizado() const;
  std::string Parametro(int campo) const;

  // ---- Customer and equipment (tfcad_os_simp_cliente.cpp) -----------------------------
  void MontaCliente(QVBoxLayout* raiz);
  void MontaEquipamento();
  void MostraCliente();
  void CarregaCliente(const std::string& resposta);
  void LimpaCliente();
  void Regra_TbPr_Cli();
  // The table controls locked while the order is priced from its customer's own table.
  void TravaTabela(bool propria);
  // The question before a change of customer; Yes deletes what the order
  // held for the previous one (with `apagaTabela`, its price table too).
  // False when the user said No.
  bool GuardaTrocaCliente(bool apagaTabela = false);
  void RecarregaCliente(const std::string& id);

  // ---- Services and parts (tfcad_os_simp_itens.cpp) -------------------------------------
  void MontaItens();
  void AtualizaGrades();
  void UsaServico(const std::string& achado);
  void UsaPeca(const std::string& achado);
  bool PodeBuscarItem();
  size_t LinhaServico();
  size_t LinhaPeca();
  void LimpaEdicaoServico();
  void LimpaEdicaoPeca();
  // Puts an existing line of the order under edit, remembering what it held.
  void EditaServico(size_t linha);
  void EditaPeca(size_t linha);
  // True (after the message, the edit given back) when a complete line of
  // the order under edit was about to take another item.
  bool TrocaDeItemRecusada(bool servico);

  // ---- Payments and closing (tfcad_os_simp_pagamentos.cpp) ------------------------------
  void MontaPagamento();
  void MostraPagamento();
  void AtualizaPagamentos();
  void AtualizaItensPagamento();
  std::optional<size_t> LinhaPagamento() const;
  void MostraLancamento(TfLancamentos_OS& dialogo);
  // Order tab hidden and payments on show while a closing is pending; the
  // order tab back otherwise. The history tab is always hidden.
  void MostraAbasEncerramento(bool pendente);

  // ---- Printing and hand-offs (tfcad_os_simp_impressao.cpp) -----------------------------
  // Runs routine `rotina` when the user holds `direito` (a caption's click).
  bool AbreRotinaComDireito(int32_t direito, const char* rotina);
  // Shows the report choice for receipt kind `item` (2 intake, 3 delivery)
  // and presses its OK, as the save's receipts do.
  void ImprimeRecibo(int item);
  bool UsaRecibos() const;

  QWidget* mainForm_;
  TFuncoes& f_;
  TdmOs_Simplificada* dm_ = nullptr;
  std::unique_ptr<TdmOs_Simplificada> dmProprio_;
  std::unique_ptr<EstoqueOS> estoque_;
  std::unique_ptr<PrecosOS> precos_;
  std::unique_ptr<ClienteOS> cliente_;
  std::unique_ptr<LinhasOS> linhas_;
  std::unique_ptr<EncerramentoOS> encerramento_;
  std::unique_ptr<PagamentosOS> pagamentos_;
  std::string strUsuario_, strSenha_;
  std::string parametro_;
  bool bloqueada_ = false;

  // The frame: header, phase, schedule, report and extra texts, totals.
  QLineEdit* edtParametros_;
  QLabel* lblNum_OS_;
  QGroupBox* gpboxFase_;
  QLabel* DBText3_;
  QToolButton* SpeedButton3_;
  QToolButton* SpeedButton12_;
  QToolButton* SpeedButton13_;
  size_t posFase_ = 0;
  QGroupBox* gpboxDadosAgendamento_;
  QDateEdit* edtData_Agend_;
  QTimeEdit* edtHora_Agend_;
  QLineEdit* edtCod_Fase_Agend_;
  QLineEdit* edtDesc_Fase_Agend_;
  QLineEdit* edtCodTec_Agend_;
  QLineEdit* edtDescTec_Agend_;
  QToolButton* SpeedButton2_;
  QToolButton* SpeedButton9_ = nullptr;
  QGroupBox* grpCampo1_;
  QLineEdit* DBEdit3_;
  QTabWidget* pageOS_;
  QWidget* tabsheetLaudo_Final_;
  QLineEdit* edtTec_Laudo_;
  QLineEdit* DBEdit5_;
  QToolButton* btnPesq_Tec_Laudo_;
  QPlainTextEdit* DBMemo5_;
  QLineEdit* DBEdit1_;
  QPlainTextEdit* DBMemo2_;
  QLabel* lblTotalServicos_;
  QLabel* lblTotalPecas_;
  QLabel* gbTotalServicos_ = nullptr;  // the captions of the two totals
  QLabel* gbTotalPecas_ = nullptr;
  QLabel* lblTotalOS_;
  QPushButton* btnImprimir_;
  QPushButton* btnEncerramento_;

  // Customer and equipment.
  QGroupBox* gpbox_Cliente_Cad_;
  QLineEdit* edtClie_ID_;
  QLineEdit* edtCli_Desc_;
  QToolButton* btnLocalizaCliente_;
  QLineEdit* edtEndereco_;
  QToolButton* btnLocalizarEndereco_ = nullptr;
  QLineEdit* edtDDD_;
  QLineEdit* edtTel_;
  QToolButton* btnPesq_Telefone_ = nullptr;
  QLineEdit* edtCodTabPreco_;
  QLineEdit* edtTabPreco_;
  QToolButton* btnPesq_Tab_Preco_;
  QWidget* tabsheetEquipamento_;
  QGroupBox* gpEquipamento_;
  QLabel* lblTipo_Equip_;
  QGroupBox* gpboxAcessorios_ = nullptr;
  QGroupBox* gpboxDefeitos_ = nullptr;
  QLineEdit* edtCod_Equip_;
  QLineEdit* edtDesc_Equip_;
  QToolButton* btnLocaliza_Equip_;
  QPlainTextEdit* memoAcessorios_;
  QPlainTextEdit* memoDefeito_;

  // Services and parts: the line under edit of each, what it held when it
  // is a line of the order (empty for a line started in the tab).
  std::optional<size_t> linhaServ_, linhaPeca_;
  std::vector<platform::db::Value> servOriginal_, pecaOriginal_;
  bool boolItemIncluido_ = false;
  QWidget* abaAnterior_ = nullptr;
  bool voltandoAba_ = false;
  QWidget* tabServicos_;
  QGroupBox* gpboxDadosdoServicos_;
  QToolButton* btnLocaliza_Serv_Realizar_;
  QLineEdit* edtCod_Serv_;
  QLineEdit* edtDesc_Serv_;
  QLineEdit* edtQtd_Serv_;
  QLineEdit* edtValor_Serv_;
  QPushButton* btnIncluirService_;
  QPushButton* btnExcluirServico_;
  QTableWidget* grdServicos_;
  QLineEdit* edtTec_;
  QLineEdit* DBEdit28_;
  QToolButton* btnPesq_Tec_;
  QWidget* tabPecas_;
  QGroupBox* gpboxDados_Pecas_;
  QToolButton* btnLocaliza_Pecas_;
  QLineEdit* edtCod_Pecas_;
  QLineEdit* edtDesc_Peca_;
  QLineEdit* edtQtd_Pecas_;
  QLineEdit* edtValor_Pecas_;
  QPushButton* btnIncluirPecas_;
  QPushButton* btnExcluirPeca_;
  QTableWidget* grdTab_Preco_Produto_;

  // Payments.
  QWidget* TabSheetPagamento_ = nullptr;
  QWidget* tabsheet_Hist_ = nullptr;
  QLabel* lblNum_OS_Pag_ = nullptr;
  QLabel* lblCliente_ = nullptr;
  QTabWidget* PagePagamento_ = nullptr;
  QWidget* tbsPagamento_ = nullptr;
  QPushButton* btnDinheiro_ = nullptr;
  QPushButton* btnCheque_ = nullptr;
  QPushButton* btnOutros_ = nullptr;
  QTableWidget* DBGrid7_ = nullptr;
  QLineEdit* edtDesconto_ = nullptr;
  QLabel* lblTotalPago_ = nullptr;
  QLineEdit* edtVlr_Apagar_ = nullptr;
  QLineEdit* edtTroco_ = nullptr;
  QWidget* tbsPagamentoItens_ = nullptr;
  QTableWidget* grdServicos_Pag_ = nullptr;
  QTableWidget* grdPecas_Pag_ = nullptr;
  QLabel* lblTotalServicos_Pag_ = nullptr;
  QLabel* lblTotalPecas_Pag_ = nullptr;
};

}  // namespace packages::serviceorders::ui
