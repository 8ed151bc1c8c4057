// TfBasico: the base list form of the packages: a title bar (Panel1 with
// Label1), a button bar (Panel3: btnPesquisar, btnExcluir, btnAlterar,
// btnNovo, btnImprimir, btnSair) and the grid grdBasico over the browse data
// set (cdsBasico through dsGrid). Its edit and new buttons open the
// descendant's register form (frmCadastro) on the current row or a new one;
// its delete button asks, deletes the row and stores the deletion. Esc closes
// the form. "&Pesquisar" reads the list again from the database (its last
// query, under the filter in force) unless it holds changes not yet stored
// (then it says to save or cancel them first);
// "Localizar" (Ctrl+F) opens the search window (frmLocalizar) on the grid's
// visible columns; "Filtro" (Ctrl+Shift+F, shown for lists read by a query)
// the filter dialog (frmFiltro), whose conditions narrow
// that query with their values bound as parameters; ctlFiltroBase, hidden
// unless a descendant shows it, moves the grid to the first row showing what
// is typed (Enter: the next one). Descendants override the handlers and call
// the base first.
// UI thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "packages/common/filtro_lista.h"
#include "packages/common/funcoes.h"
#include "packages/common/ui/frm_filtro.h"
#include "packages/common/ui/frm_localizar.h"
#include "packages/common/ui/tf_cadastro.h"
#include "platform/db/data_set.h"
#include "platform/ui/data_set_model.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace packages::ui {

class TfBasico : public QDialog {
 public:
  explicit TfBasico(QWidget* parent = nullptr);
  ~TfBasico() override;

  // ---- References the package sets --------------------------------------------
  void SetFuncBasico(TFuncoes* funcoes) {
    funcBasico_ = funcoes;
    frmLocalizar_.SetFuncoes(funcoes);
    frmFiltro_.SetFuncoes(funcoes);
  }
  TFuncoes* FuncBasico() const { return funcBasico_; }
  // The browse data set; the grid shows it through dsGrid (not owned).
  void SetCdsBasico(platform::db::DataSet* dataSet);
  platform::db::DataSet* CdsBasico() const { return cdsBasico_; }
  platform::ui::DataSetModel* dsGrid() const { return dsGrid_.get(); }
  // The register form the edit and new buttons open (not owned).
  void SetFrmCadastro(TfCadastro* form) { frmCadastro_ = form; }
  TfCadastro* FrmCadastro() const { return frmCadastro_; }
  // The search window and the filter dialog; the package hands them the
  // browse data set, the helper and a caption (SetCdsBasico and
  // SetFuncBasico give them the form's own by default).
  TfrmLocalizar& frmLocalizar() { return frmLocalizar_; }
  TfrmFiltro& frmFiltro() { return frmFiltro_; }
  // The control whose column the quick search (ctlFiltroBase) looks in
  // first, by the package's name for it ("edtDescricao"); a field name of
  // the list also serves. Empty or unknown: every visible column.
  void SetCampoFiltro(std::string campo) { campoFiltro_ = std::move(campo); }
  const std::string& CampoFiltro() const { return campoFiltro_; }
  // The filter conditions in force (none: the whole list).
  const std::vector<CondicaoFiltro>& FiltroAtivo() const { return filtro_; }
  // Tests drive the search window and the filter dialog here once they show.
  std::function<void(QDialog& janela)> AoAbrirJanela;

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
  QPushButton* btnLocalizar() const { return btnLocalizar_; }
  QPushButton* btnFiltro() const { return btnFiltro_; }
  QLineEdit* ctlFiltroBase() const { return ctlFiltroBase_; }
  QLabel* lblFiltro() const { return lblFiltro_; }
  QTableView* grdBasico() const { return grdBasico_; }
  // The grid's current row, if any.
  std::optional<size_t> LinhaAtual() const;

  // ---- Handlers -----------------------------------------------------------------
  virtual void FormCreate() {}
  virtual void FormShow();
  virtual void FormClose() {}
  // Each time the form becomes the active window.
  virtual void FormActivate() {}
  // Esc closes the form and then the browse data set (a later show reads it
  // again); every other key pressed on the form reaches it
  // too (Qt key codes), after the base's own handling, for the descendant.
  virtual void FormKeyPress(int key);
  virtual void btnPesquisarClick();
  virtual void Label1Click() {}
  virtual void btnNovoClick();
  virtual void btnAlterarClick();
  virtual void btnExcluirClick();
  virtual void btnImprimirClick() {}
  virtual void btnLocalizarClick();
  virtual void btnFiltroClick();
  // After the base form read the list again (its row numbers changed).
  virtual void DadosRelidos() {}
  // Arranges the grid's columns after every reading of the list: by default
  // each field is titled after its control on the edit form and untitled ones
  // are hidden; a list with columns of its own shows those only.
  virtual void ArrumaGrade();
  // Whether the list holds changes reading it again would lose (by default
  // any change not yet stored; a form whose edits are its own marks says no).
  virtual bool AlteracoesPendentes() const { return cdsBasico_ != nullptr && cdsBasico_->HasChanges(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Runs a handler with every failure shown, none thrown into the event loop.
  template <typename Fn>
  void Protegido(const char* oque, Fn&& fn);
  void AbreCadastro(TfCadastro::Modo modo);
  // Shows the data set again and puts the grid on `linha` (or the last row).
  void RecarregaGrade(std::optional<size_t> linha);
  // Reads the list again under the filter in force; false when it cannot
  // (no query known, changes not stored). Throws DbError and, for a value
  // that does not suit its column, std::invalid_argument.
  bool RelerDados();
  std::vector<ColunaVisivel> Colunas() const;
  // ctlFiltroBase: the grid to the first row from `inicio` showing the text.
  void LocalizaRapido(const QString& texto, int inicio);
  void MostraFiltro();
  void AtualizaBotoesBusca();

  TFuncoes* funcBasico_ = nullptr;
  platform::db::DataSet* cdsBasico_ = nullptr;
  std::unique_ptr<platform::ui::DataSetModel> dsGrid_;
  TfCadastro* frmCadastro_ = nullptr;
  bool mostrado_ = false;
  TfrmLocalizar frmLocalizar_;
  TfrmFiltro frmFiltro_;
  std::string campoFiltro_;
  std::vector<CondicaoFiltro> filtro_;
  // The list's own query and parameters, and the narrowed one last run.
  std::string consultaBase_;
  platform::db::Params paramsBase_;
  std::string consultaFiltrada_;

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
  QPushButton* btnLocalizar_;
  QPushButton* btnFiltro_;
  QLineEdit* ctlFiltroBase_;
  QLabel* lblFiltro_;
};

}  // namespace packages::ui
