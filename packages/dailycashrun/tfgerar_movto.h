// TfGerar_Movto: the back office's "Gerar Movimento Diário". It lists the
// closed, unreconciled cash sessions of the company with, for the session
// on the grid's current row, its payments by origin in six lists; "&Localizar
// Caixas" lists them and checks whether the run will need an open session on
// this workstation, "&Gerar Movimento" posts them (MovimentoDiario does the
// work). UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "packages/common/package_module.h"
#include "packages/common/ui/tf_basico.h"
#include "packages/dailycashrun/movimento_diario.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace platform::ui {
class DataSetModel;
}

namespace packages::dailycashrun {

class TfGerar_Movto : public ui::TfBasico {
 public:
  explicit TfGerar_Movto(QWidget* mainForm);
  ~TfGerar_Movto() override;

  MovimentoDiario& Dm() { return *dm_; }
  void btnPesquisarClick() override {}
  // "&Localizar Caixas": lists the sessions and runs the open-cash check.
  void btnNaoConciliadosClick();
  // "&Gerar Movimento": the run.
  void btngerarClick();

 private:
  struct Lista {
    platform::db::DataSet* dados;
    QTableView* grade;
    std::unique_ptr<platform::ui::DataSetModel> modelo;
  };
  void MostraSessaoAtual();
  void MostraListas();
  void Progresso(bool mostrar, int maximo = 0);
  void LigaGradeSessoes();

  std::unique_ptr<MovimentoDiario> dm_;
  std::vector<Lista> listas_;
  QPushButton* btnNaoConciliados_;
  QPushButton* btngerar_;
  QPushButton* btnListar_;
  QFrame* pnlProgresso_;
  QProgressBar* barra_;
};

void Register(PackageRegistry& registry);

}  // namespace packages::dailycashrun
