// The "&9.Integração" tab: sub-tabs "Omie", "Serviços Varejon" (the
// company's dashboard switch and authorisation, and the installation's two
// access groups with their own "Salvar") and "Saibweb", bound to the rows
// IntegracaoConf keeps. Tokens and secrets are shown in password echo. The
// tab owns the dashboard and SaibWeb clients it calls. UI thread only.
#pragma once

#include <QWidget>
#include <memory>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/integracao_conf.h"
#include "packages/configuracoes/numeracao_nfe.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace packages::configuracoes::ui {

class AbaIntegracao : public QWidget {
 public:
  AbaIntegracao(EditorConfSistema& editor, QWidget* parent = nullptr);
  ~AbaIntegracao() override;

  IntegracaoConf& Integracao() { return *integracao_; }
  shared::dashboard::TDashboardInterface& Dashboard() { return dashboard_; }
  shared::saibweb::TSaibWebInterface& SaibWeb() { return saibWeb_; }

  // The tab came forward (TabIntegracaoShow).
  void Mostra();
  // As the editor opens: the company's Omie till sequence (0 while its
  // generator is not made; nothing is written).
  void CarregaCaixaOmie();
  // Before the editor stores: the bound controls into their rows.
  void Grava();
  // The host's Omie component (null: none; the Omie buttons then say so).
  void SetOmie(OmieConfiguracao* omie) { integracao_->SetOmie(omie); }

 private:
  QWidget* MontaOmie(QTabWidget* abas);
  QWidget* MontaServicos(QTabWidget* abas);
  QWidget* MontaSaibWeb(QTabWidget* abas);
  void MostraLinhas();
  void GravaLinhas();
  void AplicaEstados();
  // The Omie cash sequence: a confirmed value waits for the editor's OK.
  void ConfirmaCaixaOmie();
  // Sets a switch to `ligado` with its handlers detached.
  void Liga(QCheckBox* chave, bool ligado);
  template <typename Fn>
  void Protegido(Fn&& fn);

  EditorConfSistema& editor_;
  shared::dashboard::TDashboardInterface dashboard_;
  shared::saibweb::TSaibWebInterface saibWeb_;
  std::unique_ptr<IntegracaoConf> integracao_;
  NumeracaoNfe& numeracao_;  // the editor's: the till sequence waits for its OK
  QLineEdit* caixaOmie_ = nullptr;
  QTabWidget* abas_ = nullptr;
  QWidget* tabOmie_ = nullptr;
  QWidget* tabServicos_ = nullptr;
  QWidget* tabSaibWeb_ = nullptr;
  QCheckBox* chkOmie_ = nullptr;
  QCheckBox* chkDashboard_ = nullptr;
  QCheckBox* chkSaibWeb_ = nullptr;
  QGroupBox* grpDashboard_ = nullptr;
  QGroupBox* grpServerGeral_ = nullptr;
  bool carregando_ = false;
  bool lendoEstoques_ = false;
};

}  // namespace packages::configuracoes::ui
