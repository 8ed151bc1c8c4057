// TfBasico: the base list form of the packages: a title bar (Panel1 with
// Label1), a button bar (Panel3: btnPesquisar, btnExcluir, btnAlterar,
// btnNovo, btnImprimir, btnSair) and the grid grdBasico over the browse data
// set (cdsBasico through dsGrid). Its edit and new buttons open the
// descendant's register form (frmCadastro) on the current row or a new one;
// its delete button asks, deletes the row and stores the deletion. Esc closes
// the form. Descendants override the handlers and call the base first.
// UI thread only.
#pragma once

#include <QDialog>
#include <memory>

#include "packages/common/funcoes.h"
#include "packages/common/ui/tf_cadastro.h"
#include "platform/db/data_set.h"
#include "platform/ui/data_set_model.h"

class QFrame;
class QLabel;
class QPushButton;
class QTableView;

namespace packages::ui {

class TfBasico : public QDialog {
 public:
  explicit TfBasico(QWidget* parent = nullptr);
  ~TfBasico() override;

  // ---- References the package sets --------------------------------------------
  void SetFuncBasico(TFuncoes* funcoes) { funcBasico_ = funcoes; }
  TFuncoes* FuncBasico() const { return funcBasico_; }
  // The browse data set; the grid shows it through dsGrid (not owned).
  void SetCdsBasico(platform::db::DataSet* dataSet);
  platform::db::DataSet* CdsBasico() const { return cdsBasico_; }
  platform::ui::DataSetModel* dsGrid() const { return dsGrid_.get(); }
  // The register form the edit and new buttons open (not owned).
  void SetFrmCadastro(TfCadastro* form) { frmCadastro_ = form; }
  TfCadastro* FrmCadastro() const { return frmCadastro_; }

  // ---- Components ---------------------------------------------------------------
  QFrame* Panel1() const { return panel1_; }
  QLabel* Label1() const { return label1_; }
  QFrame* Panel3() const { return panel3_; }
  QPushButton* btnPesquisar() const { return btnPesquisar_; }
  QPushButton* btnExcluir() const { return btnExcluir_; }
  QPushButton* btnAlterar() const { return btnAlterar_; }
  QPushButton* btnNovo() const { return btnNovo_; }
  QPushButton* btnImprimir() const { return btnImprimir_; }
  QPushButton* btnSair() const { return btnSair_; }
  QTableView* grdBasico() const { return grdBasico_; }
  // The grid's current row, if any.
  std::optional<size_t> LinhaAtual() const;

  // ---- Handlers -----------------------------------------------------------------
  virtual void FormCreate() {}
  virtual void FormShow();
  virtual void FormClose() {}
  virtual void FormActivate() {}
  // Esc closes the form; every other key pressed on the form reaches it
  // too (Qt key codes), after the base's own handling, for the descendant.
  virtual void FormKeyPress(int key);
  virtual void btnPesquisarClick();
  virtual void Label1Click() {}
  virtual void btnNovoClick();
  virtual void btnAlterarClick();
  virtual void btnExcluirClick();
  virtual void btnImprimirClick() {}

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Runs a handler with every failure shown, none thrown into the event loop.
  template <typename Fn>
  void Protegido(const char* oque, Fn&& fn);
  void AbreCadastro(TfCadastro::Modo modo);
  // Shows the data set again and puts the grid on `linha` (or the last row).
  void RecarregaGrade(std::optional<size_t> linha);

  TFuncoes* funcBasico_ = nullptr;
  platform::db::DataSet* cdsBasico_ = nullptr;
  std::unique_ptr<platform::ui::DataSetModel> dsGrid_;
  TfCadastro* frmCadastro_ = nullptr;
  bool mostrado_ = false;

  QFrame* panel1_;
  QLabel* label1_;
  QFrame* panel3_;
  QPushButton* btnPesquisar_;
  QPushButton* btnExcluir_;
  QPushButton* btnAlterar_;
  QPushButton* btnNovo_;
  QPushButton* btnImprimir_;
  QPushButton* btnSair_;
  QTableView* grdBasico_;
};

}  // namespace packages::ui
