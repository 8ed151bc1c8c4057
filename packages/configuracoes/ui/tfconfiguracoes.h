// TFConfiguracoes ("Configurações do Sistema"): the settings package's entry
// form, the one class the package registers. It creates the settings data
// module, bootstraps the logged company's missing settings, lists the
// company's settings row, opens the editor with "&Configurar", keeps the
// workstation's backup choice ("Executar backup nesta estação") and offers
// the tools menu. Owns the data module, the editor controller and the editor
// form. UI thread only.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "packages/common/ui/tf_basico.h"
#include "packages/configuracoes/dm_conf_sistema.h"
#include "packages/configuracoes/dm_fast_food.h"
#include "platform/core/impressoras_estacao.h"
#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/omie_configuracao.h"

class QLineEdit;

namespace packages::configuracoes::ui {

class TfCad_Conf_Sistema;

class TFConfiguracoes : public packages::ui::TfBasico {
 public:
  // `mainForm` carries "funcBasico"; the backup file and the PIX files live in
  // `pastaPrograma` (default: the installation folder); `impressoras` is the
  // workstation's printer list (default: the system's, through Qt; not owned).
  explicit TFConfiguracoes(QWidget* mainForm, std::filesystem::path pastaPrograma = {},
                           const platform::ImpressorasEstacao* impressoras = nullptr);
  ~TFConfiguracoes() override;

  TdmConf_Sistema& dmConf_Sistema() const { return *dm_; }
  TdmFast_Food& dmFast_Food() const { return *ff_; }
  EditorConfSistema& Editor() const { return *editor_; }
  TfCad_Conf_Sistema* Cadastro() const { return cadastro_.get(); }
  QCheckBox* chkBackup() const { return chkBackup_; }
  QLabel* labelDir() const { return labelDir_; }
  QPushButton* btnSolicitacoes() const { return btnSolicitacoes_; }
  QMenu* pmOpcoes_Notas() const { return pmOpcoes_Notas_; }

  void OpenClientDataSet();
  // "Sincronizar Omie" of the tools menu.
  void SincronizarOmie1Click();
  // The host's Omie component as the package sees it (null: none).
  OmieConfiguracao* Omie() const;
  void FormShow() override;
  void btnPesquisarClick() override;
  void chkBackupClick();
  // The box and the folder label as "varejon.ini" holds them.
  void MostraBackup();
  void labelDirDblClick();
  // The list shows the columns its data set declares, not the editor's fields.
  void ArrumaGrade() override;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QWidget* mainForm_;
  std::filesystem::path pastaPrograma_;
  std::unique_ptr<platform::ImpressorasEstacao> impressorasSistema_;
  std::unique_ptr<TdmConf_Sistema> dm_;
  std::unique_ptr<TdmFast_Food> ff_;
  std::unique_ptr<EditorConfSistema> editor_;
  std::unique_ptr<TfCad_Conf_Sistema> cadastro_;
  QCheckBox* chkBackup_;
  QLabel* labelDir_;
  QLineEdit* dirBackup_;
  QPushButton* btnSolicitacoes_;
  QMenu* pmOpcoes_Notas_;
};

}  // namespace packages::configuracoes::ui
