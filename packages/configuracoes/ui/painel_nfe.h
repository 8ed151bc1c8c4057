// The "&8.NF-e" tab's standard page set: the pages "&Geral" (with the
// sub-tabs "NF-e", "NFC-e", "Sat / CFe", "Autorização download" and
// "Responsável técnico"), "&Emitente", "&WebService" and "E&mail", made
// empty here and filled by the tab's builders (PaginaNfe finds a page's
// layout by name). This panel fills in the numbering: the series (bound to
// the company's CONF_NFE row) and the generator edits, which show the
// generators' current values and restart them only when a typed value is
// confirmed. Showing the NF-e or NFC-e sub-tab moves the row's old counters
// into the generators once. The web-service page gets the NF-e component's
// back ends ("Bibliotecas"). UI thread only.
#pragma once

#include <QTabWidget>
#include <QWidget>
#include <map>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/numeracao_nfe.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QVBoxLayout;

namespace packages::configuracoes::ui {

// The layout of the page `nome` ("tabGeralNfe", "tabNfe", "tabWebService"…)
// of the standard page set under `raiz`.
QVBoxLayout* PaginaNfe(const QWidget* raiz, const char* nome);

class PainelNfe : public QWidget {
 public:
  PainelNfe(EditorConfSistema& editor, QWidget* parent = nullptr);

  // The standard page set; the sub-tabs of its "&Geral" page.
  QTabWidget* Paginas() const { return paginas_; }
  QTabWidget* SubAbas() const { return subAbas_; }
  QLineEdit* EditGenerator(Numeracao n) const { return edits_.at(n); }
  QComboBox* Combo(const std::string& nome) const { return combos_.at(nome); }
  NumeracaoNfe& Numeracao_() { return numeracao_; }

  // After every builder has filled the pages: their content to the top.
  void Arremata();
  // After the editor shows: the bound fields and the back ends.
  void Mostra();
  // The tab came forward: its current sub-tab is shown, with the
  // generators' current values.
  void AbaMostrada();
  // Before the editor stores: a generator edit still holding an unconfirmed
  // value is confirmed, and the bound fields go into the row. False when a
  // generator could not be restarted (told already): the save stops there.
  bool Grava();

 private:
  void MostraSubAba(int indice);
  // False when the typed value could not be written into its generator.
  bool Confirma(Numeracao n);
  void MostraValores();
  // The sub-tab the user sees on the "&Geral" page, or -1 while another
  // page is in front.
  int SubAbaVisivel() const;
  // The "Bibliotecas" group: the component's back ends, the two presets and
  // "Atualizar Reg.".
  void MontaBibliotecas();
  void MostraBibliotecas();
  static std::string ColunaDoCombo(const std::string& nome);

  EditorConfSistema& editor_;
  NumeracaoNfe& numeracao_;  // the editor's: what is confirmed waits for its OK
  QTabWidget* paginas_;
  QTabWidget* subAbas_;
  std::map<Numeracao, QLineEdit*> edits_;
  std::map<std::string, QComboBox*> combos_;
  QGroupBox* tipoSsl_ = nullptr;
  bool carregando_ = false;
};

}  // namespace packages::configuracoes::ui
