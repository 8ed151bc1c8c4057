// The "Servidores" sub-tab of the settings editor: the outgoing e-mail
// server (bound to the company's CONF_NFE row) and the FTP server (bound to
// CONF_SISTEMA), the preset buttons with their "Usando ... Varejon" banners,
// the mail-server picker and the two live tests. UI thread only.
#pragma once

#include <QGroupBox>
#include <QWidget>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/servidores.h"

class QLabel;
class QLineEdit;

namespace packages::configuracoes::ui {

class PainelServidores : public QWidget {
 public:
  PainelServidores(EditorConfSistema& editor, PresetsServidores presets, QWidget* parent = nullptr);

  // The e-mail group: its controls show and take CONF_NFE columns.
  QGroupBox* GrupoEmail() const { return grpEmail_; }
  QLabel* BannerSmtp() const { return bannerSmtp_; }
  QLabel* BannerFtp() const { return bannerFtp_; }
  Servidores& Logica() { return servidores_; }
  // A CA file trusted by the mail test besides the system store (tests).
  void SetArquivoCA(std::string arquivo) { arquivoCA_ = std::move(arquivo); }

  // After the editor shows: the e-mail fields from CONF_NFE and the banners.
  void Mostra();
  // Before the editor stores: the e-mail fields into CONF_NFE.
  void Grava();

  void btnSmtpVarejonClick();
  void btnSmtpTerceirosClick();
  void btnFTPVarejonClick();
  void btnFTPTerceirosClick();
  void btnPesqServEmailClick();
  void Button2Click();  // "Testar E-mail"
  void Button6Click();  // "Testar FTP"
  // The links on the server and port captions: the servers' register
  // (routine 1616) for a user with permission 1624.
  void Label85Click();

 private:
  QLineEdit* Edit(const char* nome) const;
  // Shows the rows again after a preset or a pick changed them.
  void Recarrega();
  void Banners();

  EditorConfSistema& editor_;
  Servidores servidores_;
  std::string arquivoCA_;
  QGroupBox* grpEmail_;
  QGroupBox* grpFtp_;
  QLabel* bannerSmtp_;
  QLabel* bannerFtp_;
};

}  // namespace packages::configuracoes::ui
