// TFEmissaoEtiquetasProdutos: the label printing form (a TfBasico list form):
// the filter panel with its code lookups and dates, the product or sequential
// list with the IMPRIMIR marks, "Marcar todos" and "Imprimir". Every action
// goes to EmissaoEtiquetasProdutos; the form only shows its state. Takes the
// helper from the host's main form. UI thread only.
#pragma once

#include <QLineEdit>
#include <array>
#include <functional>
#include <memory>

#include "packages/common/ui/tf_basico.h"
#include "packages/labels/productlabelreport/emissao_etiquetas_produtos.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace packages::labels::ui {

class TFEmissaoEtiquetasProdutos : public packages::ui::TfBasico {
 public:
  // `mainForm`: the host's main form, where "funcBasico" is found.
  explicit TFEmissaoEtiquetasProdutos(QWidget* mainForm);
  ~TFEmissaoEtiquetasProdutos() override;

  EmissaoEtiquetasProdutos& Controlador() { return *controlador_; }
  // Where "Imprimir" sends the prepared labels: the preview window by
  // default; tests and unattended runs put PreviewEmPdf here.
  std::function<void(const LabelDocument&)> Previsualiza;

  void FormShow() override;
  void FormKeyPress(int key) override;
  void DadosRelidos() override;
  // The marks (IMPRIMIR) are this form's, never stored: a new list drops them.
  bool AlteracoesPendentes() const override { return false; }

 private:
  struct LinhaCodigo {
    Codigo codigo;
    QLineEdit* edtCodigo;
    QLineEdit* edtDescricao;
    QPushButton* btnPesquisa;
  };
  void MontaPainel();
  void Mostra();            // the controller's state into the widgets
  void MostraLista();       // the browse data set into the grid
  void MostraPainel();
  void Acao(const char* oque, const std::function<void()>& fn);
  // The calendar dialog of a date edit, titled `titulo`; the chosen day goes into the edit.
  void EscolheData(QLineEdit* edit, const char* titulo);
  void LeDatas();
  // False, with the alert shown and the edit focused, when an enabled date
  // edit holds a date the calendar has not.
  bool DatasValidas();
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::unique_ptr<EmissaoEtiquetasProdutos> controlador_;
  QFrame* panelFiltro_ = nullptr;
  QLabel* lblTexto_ = nullptr;
  QPushButton* btnFlat_ = nullptr;
  QPushButton* btnSolicitacoes_ = nullptr;
  QPushButton* btnMarcar_ = nullptr;
  QGroupBox* rgFiltroData_ = nullptr;
  QLineEdit* edtDataInicial_ = nullptr;
  QLineEdit* edtDataFinal_ = nullptr;
  std::vector<LinhaCodigo> codigos_;
  bool mostrando_ = false;
};

}  // namespace packages::labels::ui
