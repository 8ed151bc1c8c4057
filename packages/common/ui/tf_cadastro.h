// TfCadastro: the base register form the packages' edit forms descend from.
// The opener sets the edited data set, the row (or insert mode), the helper
// and optionally the first control to focus, then shows it modally. On show
// the data set's row is put in edit state (insert mode appends a row) and the
// data-aware controls show it. btnOK checks IsValidData, writes the controls
// into the row, posts it and stores the pending changes in the helper's
// transaction (its operation scope when one is open), then closes with OK;
// btnCancelar drops the pending changes and closes. Failures are shown and
// keep the form open. Descendants override the hooks and call the base
// first. UI thread only.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "packages/common/funcoes.h"
#include "platform/db/data_set.h"

class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QPlainTextEdit;

namespace packages::ui {

class TfCadastro : public QDialog {
 public:
  enum class Modo { kEdicao, kInsercao };

  explicit TfCadastro(QWidget* parent = nullptr);

  // ---- References the opener sets before showing ----------------------------
  void SetDataSetCadastro(platform::db::DataSet* dataSet) { dataSetCadastro_ = dataSet; }
  platform::db::DataSet* DataSetCadastro() const { return dataSetCadastro_; }
  void SetFuncCadastro(TFuncoes* funcoes) { funcCadastro_ = funcoes; }
  TFuncoes* FuncCadastro() const { return funcCadastro_; }
  void SetModo(Modo modo) { modo_ = modo; }
  Modo GetModo() const { return modo_; }
  // The row edited in edit mode; in insert mode the appended row once shown.
  void SetLinha(size_t linha) { linha_ = linha; }
  std::optional<size_t> Linha() const { return linha_; }
  void SetPrimeiroControle(QWidget* controle) { primeiroControle_ = controle; }
  void SetMemo(QPlainTextEdit* memo) { memo_ = memo; }

  // ---- Components --------------------------------------------------------------
  QPushButton* btnOK() const { return btnOK_; }
  QPushButton* btnCancelar() const { return btnCancelar_; }
  QTabWidget* pageCadastro() const { return pageCadastro_; }
  QWidget* tabCadastro() const { return tabCadastro_; }
  // The layout of tabCadastro, where descendants put their controls.
  QVBoxLayout* LayoutCadastro() const { return layoutCadastro_; }

  // ---- Hooks ---------------------------------------------------------------------
  // False keeps the form open (the descendant tells the user why).
  virtual bool IsValidData() { return true; }
  // Called when a data-aware control changes by the user's hand.
  virtual void DbEditChange(QWidget* sender);
  virtual void FormCreate();
  virtual void FormShow();
  virtual bool FormCloseQuery() { return true; }
  virtual void btnOKClick();
  virtual void btnCancelarClick();

  // Marks each empty field of `obrigatorios` (red frame, tool tip "Campo
  // obrigatório") and clears the mark of the filled ones; the first empty
  // one is brought into view (its tab page) and takes the focus. True when
  // none is empty. IsValidData overrides call it after their own message.
  bool MarcaObrigatorios(const std::vector<QWidget*>& obrigatorios);

  // Wires the OnChange of every data-aware control now on the form to
  // DbEditChange (call after adding controls; FormShow calls it too).
  void LigaControles();

 protected:
  void showEvent(QShowEvent* event) override;
  // The browse form opens one edit form again and again: every showing is a
  // new edit (its own FormShow, its own OK or cancel).
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  // Enter moves to the next control (a focused button is clicked), as the
  // counter's keyboard flow has it; Esc cancels (reject).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  platform::db::DataSet* dataSetCadastro_ = nullptr;
  TFuncoes* funcCadastro_ = nullptr;
  Modo modo_ = Modo::kEdicao;
  std::optional<size_t> linha_;
  QWidget* primeiroControle_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  bool mostrado_ = false;
  bool fechando_ = false;

  QPushButton* btnOK_;
  QPushButton* btnCancelar_;
  QTabWidget* pageCadastro_;
  QWidget* tabCadastro_;
  QVBoxLayout* layoutCadastro_;
};

}  // namespace packages::ui
