// TfStatus ("Status de Serviço Nfe"): asks the tax authority's status service
// whether it operates and shows the reply XML (mmoRetornoWS), the same XML
// read-only from the saved file (WebBrowser1), the reply's fields (mmoDados)
// and the reason in pnlStatus, green, or "Serviço Inoperante" in red. With
// AcaoAbertura "Status" it queries as soon as it is shown. UI thread.
#pragma once

#include <QDialog>
#include <string>

#include "packages/nfe/status_servico_nfe.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace packages::nfe::ui {

class TfStatus : public QDialog {
 public:
  explicit TfStatus(TdmNfe& dm, QWidget* parent = nullptr);

  const std::string& AcaoAbertura() const { return acaoAbertura_; }
  void SetAcaoAbertura(std::string acao) { acaoAbertura_ = std::move(acao); }
  StatusServicoNfe& Servico() { return servico_; }

  void FormShow();
  void btnOKClick() { ValidaStatus(); }
  void ValidaStatus();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  StatusServicoNfe servico_;
  std::string acaoAbertura_;
  QPushButton* btnOK_;
  QPlainTextEdit* mmoRetornoWS_;
  QPlainTextEdit* WebBrowser1_;
  QPlainTextEdit* mmoDados_;
  QLabel* pnlStatus_;
};

// Opens the dialog modally over `parent` with the given opening action (the
// main form passes "Status").
void AbreStatusServico(TdmNfe& dm, QWidget* parent, const std::string& acaoAbertura = "Status");

}  // namespace packages::nfe::ui
