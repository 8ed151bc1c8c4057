// TfRelacao_Dados: the correction list of a register's CPF/CNPJ numbers: the
// grid of the listed rows, the current row's code, name and masked number,
// a navigator and "&OK"/"C&ancelar". The screen of RelacaoDados (not owned);
// column widths kept per user. UI thread only.
#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>

#include "packages/configuracoes/relacao_dados.h"
#include "platform/ui/data_set_model.h"

class QLineEdit;
class QTableView;

namespace packages::configuracoes::ui {

class TfRelacao_Dados : public QDialog {
 public:
  TfRelacao_Dados(RelacaoDados& relacao, QWidget* parent = nullptr);
  ~TfRelacao_Dados() override;

  QTableView* gridLocal() const { return grid_; }
  QLineEdit* edtCPF() const { return edtCpf_; }
  // The navigator's post on the current row.
  void Grava();
  void btnOKClick();
  void btnCancelarClick();

 protected:
  // Placed and sized as every package window (as wide as its title).
  void showEvent(QShowEvent* event) override;

 private:
  void MostraLinha();
  std::optional<size_t> Linha() const;
  // "Conf_Tables_<user>.ini" of the column widths.
  std::filesystem::path ArquivoLarguras() const;

  RelacaoDados& relacao_;
  std::unique_ptr<platform::ui::DataSetModel> modelo_;
  QTableView* grid_;
  QLineEdit* edtCodigo_;
  QLineEdit* edtNome_;
  QLineEdit* edtCpf_;
};

}  // namespace packages::configuracoes::ui
