// The NF-e tab's "Tipo de Integração" and the page set shown when notes are
// issued by a third-party program ("NF-e Terceiros"): "&Geral" (next NF-e
// number, series, environment, regime, ICMS rate, "Envia E-mail para
// Destinatario" and the send and return folders the other program watches)
// and "&Emitente". Only one page set is visible at a time, opened on its
// first page. The pages edit the same CONF_NFE columns as the standard set:
// switching sets or saving carries what was typed in the visible set over to
// the hidden one, so neither writes a stale value back. UI thread only.
#pragma once

#include <QObject>

#include "packages/configuracoes/arquivos_nfe.h"
#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/emitente_nfe.h"

class QLineEdit;
class QTabWidget;
class QWidget;

namespace packages::ui {
class DbRadioGroup;
}

namespace packages::configuracoes::ui {

class PainelNfe;

class PaginasNfeTerceiros : public QObject {
 public:
  // Puts the type choice on top of `painel` and the third-party set below
  // its standard pages.
  PaginasNfeTerceiros(EditorConfSistema& editor, PainelNfe& painel);

  QTabWidget* Conjunto() const { return conjunto_; }
  bool Externo() const { return externo_; }

  // After the editor shows (and after the panel's own Mostra): the set the
  // row's type asks for; no generator is touched.
  void Mostra();
  // The tab came forward: the shown set with the generators' values.
  void AbaMostrada();
  // Before the panel stores: the visible set's values go into the row and
  // the hidden set is shown them.
  void Grava();

 private:
  QWidget* MontaGeral();
  QWidget* MontaEmitente();
  void MudaTipo();
  void AplicaTipo(bool externo, bool abaVisivel);
  // The visible set's values into the row, then every control from the row.
  void Sincroniza();
  void MostraNumero();
  void ConfirmaNumero();
  // Runs one of the standard emitter page's buttons on what this set shows.
  void Encaminha(const char* botao);
  template <typename Fn>
  void Protegido(Fn&& fn);

  EditorConfSistema& editor_;
  PainelNfe& painel_;
  EmitenteNfe emitente_;
  ArquivosNfe arquivos_;
  packages::ui::DbRadioGroup* tipo_ = nullptr;
  QTabWidget* conjunto_ = nullptr;
  QLineEdit* numero_ = nullptr;
  bool externo_ = false;
};

}  // namespace packages::configuracoes::ui
