// LabelPreviewDialog: the preview of prepared labels: the pages as the
// printer will get them, page by page, with printing (printer dialog) and PDF
// export. Painting goes through LabelDocument, so the preview, the printout
// and the PDF are the same drawing. Refers to the document, which must
// outlive the dialog. UI thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "packages/labels/report/label_document.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace packages::labels::ui {

class LabelPreviewDialog : public QDialog {
 public:
  explicit LabelPreviewDialog(const LabelDocument& documento, QWidget* parent = nullptr);

  int Pagina() const { return pagina_; }
  void MostraPagina(int pagina);

  // Where "Exportar PDF" writes; the default asks with a file dialog. An
  // empty answer cancels.
  std::function<std::string()> EscolheArquivoPdf;
  // Writes the labels as PDF to `arquivo`; a failure is shown to the user.
  bool ExportaPdf(const std::string& arquivo);
  // Prints through the printer dialog.
  void Imprime();

 protected:
  // Placed and sized as every package window (as wide as its title).
  void showEvent(QShowEvent* event) override;

 private:
  const LabelDocument& documento_;
  int pagina_ = 0;
  QLabel* imagem_;
  QLabel* lblPagina_;
  QPushButton* btnAnterior_;
  QPushButton* btnProximo_;
};

}  // namespace packages::labels::ui
