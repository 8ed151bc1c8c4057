// TfCustomerslips: the browse form of the customer bank slips, the class the
// package registers. It owns the data module, shows its receivable list with
// the slip state of each row, filters it, lets the user tick rows, and runs
// generation, synchronisation, sending, slip texts and settlement, showing
// each result in one message. UI thread only.
#pragma once

#include <QIcon>
#include <QStyledItemDelegate>
#include <filesystem>
#include <memory>

#include "packages/common/ui/tf_basico.h"
#include "packages/customerslips/dm_customerslips.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace packages::customerslips::ui {

// The label and background a grid cell of the status, slip-state or tick
// columns gets; `vazio` when the cell is drawn as usual.
struct Pintura {
  bool vazio = true;
  QString texto;
  QColor fundo;
};
// The cell of `campo` on `linha` (none when the list has no record).
Pintura PinturaDaCelula(const TdmCustomerslips& dm, std::string_view campo, std::optional<size_t> linha);

// The pictures of a ticked and an unticked row (the grid's tick column and
// the glyph of "Sel. Todos" / "Desm. Todos").
QIcon ImagemSelecao(bool marcada);

class TfCustomerslips : public packages::ui::TfBasico {
 public:
  // `mainForm` carries "funcBasico"; "varejon.ini" is read in `pastaIni`
  // (empty: the installation folder). `pastaBaixa` is where the settlement
  // library is looked for (empty: beside this package).
  explicit TfCustomerslips(QWidget* mainForm, std::filesystem::path pastaIni = {},
                           shared::rest::RestTlsSettings tls = {}, std::filesystem::path pastaBaixa = {});
  ~TfCustomerslips() override;

  TdmCustomerslips& dmCustomerslips() const { return *dm_; }

  QPushButton* btnEnviarBoleto() const { return btnEnviarBoleto_; }
  QPushButton* btnSelTodos() const { return btnSelTodos_; }
  QCheckBox* chkDebug() const { return chkDebug_; }
  QToolButton* SpeedButton1() const { return speedButton1_; }
  QFrame* panelFiltro() const { return panelFiltro_; }
  QPushButton* btnFiltrar() const { return btnFiltrar_; }
  QPushButton* btnLimpar() const { return btnLimpar_; }
  QComboBox* cbxSituacao() const { return cbxSituacao_; }

  void FormShow() override;
  // The base form read the list again (its own filter): the slip states are
  // derived anew, as "&Filtrar" derives them.
  void DadosRelidos() override;
  void btnFiltrarClick();
  void btnLimparClick();
  void btnFlatClick();
  void btnSelTodosClick();
  // Toggles the tick of a row (a click in the tick column, the space key).
  void AlternaSelecao(size_t linha);
  void btnNovoClick() override;
  void btnAlterarClick() override;
  void btnPesquisarClick() override;
  void btnExcluirClick() override;
  void btnImprimirClick() override;
  void btnEnviarBoletoClick();
  void SpeedButton1Click();
  // Lookups of the filter: on leaving a code edit, and from its button.
  void edtCod_ClieExit();
  void btnLocalizaClienteClick();
  void edtCodCentroExit();
  void btnPesqCentroClick();
  void edtCod_PlanoExit();
  void btnPesq_PlanoClick();
  // Keys of the filter's code edits and of the grid; true when the key was
  // taken: Alt+Down in the customer code opens its search, Enter in a code
  // moves on, the space key in the grid ticks the current row.
  bool edtCod_ClieKeyDown(const QKeyEvent& tecla);
  bool edtCod_ClieKeyPress(const QKeyEvent& tecla);
  bool edtCodCentroKeyPress(const QKeyEvent& tecla);
  bool edtCodPagtoKeyPress(const QKeyEvent& tecla);
  bool grdBasicoKeyPress(const QKeyEvent& tecla);
  // A click on a cell: the tick column ticks or unticks its row.
  void grdBasicoCellClick(const QModelIndex& indice);
  void chkDebugClick();
  // "&Sincronizar" and "&Efetuar Baixa", each followed by a reload.
  void SincronizarBoletos();
  void EfetuarBaixaBoleto();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <typename Fn>
  void Protegido(Fn&& fn);
  // Runs an action of the button bar; an error is shown as
  // "Erro ao <oque>." with its message.
  template <typename Fn>
  void Acao(const char* oque, Fn&& fn);
  void ArrumaColunas();
  // Reads a date of the filter into `data` (0 when empty); false after
  // telling which one (`limite` of group `grupo`) is not a date.
  bool LeData(QLineEdit* edit, const char* grupo, const char* limite, platform::TDateTime& data);
  // Shows an action's result text; an empty one shows nothing.
  void MostraResultado(const std::string& texto);
  void AtualizarMensagensBoleto();
  // Fills code and description from a lookup answer, or clears both.
  void PreencheBusca(const std::string& resposta, QLineEdit* codigo, QLineEdit* descricao);

  std::unique_ptr<TdmCustomerslips> dm_;
  std::filesystem::path pastaBaixa_;
  QPushButton* btnEnviarBoleto_;
  QPushButton* btnSelTodos_;
  QCheckBox* chkDebug_;
  QToolButton* speedButton1_;
  QFrame* panelFiltro_;
  QToolButton* btnFlat_;
  QLabel* lblTexto_;
  QToolButton* btnLocalizaCliente_;
  QLineEdit* edtCod_Clie_;
  QLineEdit* edtDescricao_;
  QLineEdit* edtCodCentro_;
  QLineEdit* edtCentro_;
  QLineEdit* edtCod_Plano_;
  QLineEdit* edtPlano_;
  QLineEdit* edtDateInicio_;
  QLineEdit* edtDateFim_;
  QLineEdit* edtPagamentoini_;
  QLineEdit* edtPagamentoFim_;
  QLineEdit* edtVencimentoini_;
  QLineEdit* edtVencimentofim_;
  QComboBox* cbxSituacao_;
  QPushButton* btnFiltrar_;
  QPushButton* btnLimpar_;
  int alturaFiltro_ = 155;
};

}  // namespace packages::customerslips::ui
