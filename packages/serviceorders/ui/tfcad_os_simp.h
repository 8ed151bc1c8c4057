// TfCad_Os_Simp: the form on which one service order is created and worked
// on ("Lançamento de ordem de serviços"). Opened by the host with a
// parameter ("dsInsert;customer;equipment|AGENDAR" for a new order, any
// other first field and the order id for an existing one) it makes its own
// data module and replies "<id>;<customer>;<equipment>" when it closes
// ("0" when cancelled without a customer). The customer, equipment,
// services and parts are looked up by typed code or the search dialog;
// the phase buttons move the order through its phases; OK checks and writes
// the order with its lines, phase row and stock reservation. Logic lives in
// the data module, EstoqueOS and PrecosOS. UI thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "packages/common/ui/tf_cadastro.h"
#include "packages/serviceorders/dm_os_simplificada.h"
#include "packages/serviceorders/estoque_os.h"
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

  // ---- Operations other parts use ------------------------------------------
  bool AutorizaSupervisor(int32_t direito);
  // The last press of a "+" took its line (or dropped an empty one).
  bool ItemIncluido() const { return boolItemIncluido_; }
  void SetstrUsuario(std::string usuario) { strUsuario_ = std::move(usuario); }
  void SetstrSenha(std::string senha) { strSenha_ = std::move(senha); }
  bool ValidaCampos_Andamento();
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

  // ---- Handlers ---------------------------------------------------------------
  void FormShow() override;
  void btnOKClick() override;
  void btnCancelarClick() override;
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
  void MovePhase(int passo);  // SpeedButton3 (-1), SpeedButton13 (+1)
  void SpeedButton12Click();
  void edtCod_Fase_AgendExit();
  void LinkEquipamentoClick();
  // The captions that open a register: right `direito`, host routine `rotina`.
  void LinkClienteClick();
  void LinkTabPrecoClick();
  void LinkTecnicoClick();
  void LinkTecLaudoClick();
  void LinkProdutoClick(bool servico);
  // The order's discount as typed in the payment tab.
  void edtDescontoExit();
  void edtTecExit();
  void btnPesq_TecClick();
  void edtTec_LaudoExit();
  void btnPesq_Tec_LaudoClick();
  void edtCodTec_AgendExit();
  void SpeedButton2Click();
  // Closes the order (phase chosen, state 2 or 1) or takes the closing back.
  void btnEncerramentoClick();
  // The payment buttons (1 cash, 2 cheque, 3 other) and the payment grid.
  void btnPagamentoClick(int tipo);
  void DBGrid7DblClick();
  // The session rules of entering (novo) or changing a payment.
  bool PossoFazerLancamentos(bool novo);
  PagamentosOS& Pagamentos();
  // The payment dialog is shown through this hook when set (tests fill and
  // press it); otherwise modally.
  std::function<void(TfLancamentos_OS&)> OnLancamento;
  // The phase chooser of the closing, when set (tests); otherwise TfEncerramento.
  std::function<void(TdmOs_Simplificada&)> OnEscolheFase;
  // Unit discounts of every posted line again (final price − unit price).
  void RecalcularOS();

 protected:
  void done(int resultado) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Monta();
  void CarregaLabels();
  void MostraOrdem();
  void AtualizaPagamentos();
  std::optional<size_t> LinhaPagamento() const;
  void MostraLancamento(TfLancamentos_OS& dialogo);
  void BloqueiaTudo(bool bloqueia);
  // Runs routine `rotina` when the user holds `direito` (a caption's click).
  bool AbreRotinaComDireito(int32_t direito, const char* rotina);
  // Shows the report choice for receipt kind `item` (2 intake, 3 delivery)
  // and presses its OK, as the save's receipts do.
  void ImprimeRecibo(int item);
  bool UsaRecibos() const;
  void AtualizaItensPagamento();
  // Order tab hidden and payments on show while a closing is pending; the
  // order tab back otherwise. The history tab is always hidden.
  void MostraAbasEncerramento(bool pendente);
  void CarregaCliente(const std::string& resposta);
  void LimpaCliente();
  void busca_End_Tel();
  void Regra_TbPr_Cli();
  bool GuardaTrocaCliente();
  void RecarregaCliente(const std::string& id);
  void UsaServico(const std::string& achado);
  void UsaPeca(const std::string& achado);
  bool PodeBuscarItem();
  void DefineTabela(const std::string& resposta, int colEmpresa, int colTipo, int colId, int colNome);
  // Technician lookups: `resposta` ("OSTC_ID;OSTC_EMPR_ID;OSTC_NOME") into
  // the three fields given, cleared when empty.
  void DefineTecnico(platform::db::DataSet& ds, size_t linha, const char* id, const char* empresa, const char* nome,
                     const std::string& resposta);
  void GravaTextos();
  // After a refused save: the required fields left empty are marked, the
  // focus on the first (the customer, the free field the settings require).
  void MarcaFaltantes();
  void CopiaFase(const platform::db::DataSet& fases, size_t linha);
  void AtualizaGrades();
  size_t LinhaServico();
  size_t LinhaPeca();
  void LimpaEdicaoServico();
  void LimpaEdicaoPeca();
  // Puts an existing line of the order under edit, remembering what it held.
  void EditaServico(size_t linha);
  void EditaPeca(size_t linha);
  void DesfazLinha(platform::db::DataSet& ds, size_t linha, const std::vector<platform::db::Value>& original,
                   bool servico);
  // True (after the message, the edit given back) when a complete line of
  // the order under edit was about to take another item.
  bool TrocaDeItemRecusada(bool servico);
  bool Parametrizado() const;
  std::string Parametro(int campo) const;

  QWidget* mainForm_;
  TFuncoes& f_;
  TdmOs_Simplificada* dm_ = nullptr;
  std::unique_ptr<TdmOs_Simplificada> dmProprio_;
  std::unique_ptr<EstoqueOS> estoque_;
  std::unique_ptr<PrecosOS> precos_;
  std::unique_ptr<EncerramentoOS> encerramento_;
  std::unique_ptr<PagamentosOS> pagamentos_;
  std::string strUsuario_, strSenha_;
  std::string parametro_;
  std::optional<size_t> linhaServ_, linhaPeca_;
  // What the line under edit held, when it is a line of the order (empty
  // for a line started in the tab).
  std::vector<platform::db::Value> servOriginal_, pecaOriginal_;
  size_t posFase_ = 0;
  bool boolItemIncluido_ = false;
  QWidget* abaAnterior_ = nullptr;
  bool voltandoAba_ = false;

  QLineEdit* edtParametros_;
  QLabel* lblNum_OS_;
  QGroupBox* gpboxFase_;
  QLabel* DBText3_;
  QToolButton* SpeedButton3_;
  QToolButton* SpeedButton12_;
  QToolButton* SpeedButton13_;
  QGroupBox* gpboxDadosAgendamento_;
  QDateEdit* edtData_Agend_;
  QTimeEdit* edtHora_Agend_;
  QLineEdit* edtCod_Fase_Agend_;
  QLineEdit* edtDesc_Fase_Agend_;
  QGroupBox* gpbox_Cliente_Cad_;
  QLineEdit* edtClie_ID_;
  QLineEdit* edtCli_Desc_;
  QToolButton* btnLocalizaCliente_;
  QLineEdit* edtEndereco_;
  QLineEdit* edtDDD_;
  QLineEdit* edtTel_;
  QLineEdit* edtCodTabPreco_;
  QLineEdit* edtTabPreco_;
  QToolButton* btnPesq_Tab_Preco_;
  QToolButton* btnLocaliza_Equip_;
  QToolButton* btnLocaliza_Serv_Realizar_;
  QToolButton* btnLocaliza_Pecas_;
  QTabWidget* pageOS_;
  QWidget* tabsheetEquipamento_;
  QGroupBox* gpEquipamento_;
  QLabel* lblTipo_Equip_;
  QLineEdit* edtCod_Equip_;
  QLineEdit* edtDesc_Equip_;
  QPlainTextEdit* memoAcessorios_;
  QPlainTextEdit* memoDefeito_;
  QWidget* tabServicos_;
  QGroupBox* gpboxDadosdoServicos_;
  QLineEdit* edtCod_Serv_;
  QLineEdit* edtDesc_Serv_;
  QLineEdit* edtQtd_Serv_;
  QLineEdit* edtValor_Serv_;
  QPushButton* btnIncluirService_;
  QPushButton* btnExcluirServico_;
  QTableWidget* grdServicos_;
  QWidget* tabPecas_;
  QGroupBox* gpboxDados_Pecas_;
  QLineEdit* edtCod_Pecas_;
  QLineEdit* edtDesc_Peca_;
  QLineEdit* edtQtd_Pecas_;
  QLineEdit* edtValor_Pecas_;
  QPushButton* btnIncluirPecas_;
  QPushButton* btnExcluirPeca_;
  QTableWidget* grdTab_Preco_Produto_;
  QWidget* tabsheetLaudo_Final_;
  QLineEdit* edtTec_;
  QLineEdit* DBEdit28_;
  QToolButton* btnPesq_Tec_;
  QLineEdit* edtTec_Laudo_;
  QLineEdit* DBEdit5_;
  QToolButton* btnPesq_Tec_Laudo_;
  QPlainTextEdit* DBMemo5_;
  QLineEdit* edtCodTec_Agend_;
  QLineEdit* edtDescTec_Agend_;
  QToolButton* SpeedButton2_;
  QLineEdit* DBEdit1_;
  QPlainTextEdit* DBMemo2_;
  QGroupBox* grpCampo1_;
  QLineEdit* DBEdit3_;
  QLabel* lblTotalServicos_;
  QLabel* lblTotalPecas_;
  QLabel* lblTotalOS_;
  QPushButton* btnImprimir_;
  QPushButton* btnEncerramento_;
  QPushButton* btnDinheiro_ = nullptr;
  QPushButton* btnCheque_ = nullptr;
  QPushButton* btnOutros_ = nullptr;
  QTableWidget* DBGrid7_ = nullptr;
  QWidget* TabSheetPagamento_ = nullptr;
  QWidget* tabsheet_Hist_ = nullptr;
  QLineEdit* edtVlr_Apagar_ = nullptr;
  QToolButton* btnLocalizarEndereco_ = nullptr;
  QToolButton* btnPesq_Telefone_ = nullptr;
  QTabWidget* PagePagamento_ = nullptr;
  QWidget* tbsPagamento_ = nullptr;
  QWidget* tbsPagamentoItens_ = nullptr;
  QTableWidget* grdItensPagamento_ = nullptr;
  QLineEdit* edtDesconto_ = nullptr;
  QLabel* lblTotalPago_ = nullptr;
  QLabel* lblNum_OS_Pag_ = nullptr;
  QLabel* lblCliente_ = nullptr;
  bool bloqueada_ = false;
};

}  // namespace packages::serviceorders::ui
