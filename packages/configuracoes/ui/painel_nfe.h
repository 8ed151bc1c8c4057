// The "&8.NF-e" tab's numbering: the NF-e, NFC-e and SAT/CF-e sub-tabs with
// their series (bound to the company's CONF_NFE row) and the generator
// edits, which show the generators' current values and restart them only
// when a typed value is confirmed. Showing the NF-e or NFC-e sub-tab moves
// the row's old counters into the generators once. The "Bibliotecas"
// sub-tab keeps the NF-e component's back ends. UI thread only.
#pragma once

#include <QTabWidget>
#include <QWidget>
#include <map>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/numeracao_nfe.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace packages::configuracoes::ui {

class PainelNfe : public QWidget {
 public:
  PainelNfe(EditorConfSistema& editor, QWidget* parent = nullptr);

  QTabWidget* SubAbas() const { return subAbas_; }
  QLineEdit* EditGenerator(Numeracao n) const { return edits_.at(n); }
  QComboBox* Combo(const std::string& nome) const { return combos_.at(nome); }
  NumeracaoNfe& Numeracao_() { return numeracao_; }

  // After the editor shows: the bound fields and the back ends.
  void Mostra();
  // The tab came forward: its current sub-tab is shown, with the
  // generators' current values.
  void AbaMostrada();
  // Before the editor stores: a generator edit still holding an unconfirmed
  // value is confirmed, and the bound fields go into the row.
  void Grava();

 private:
  void MostraSubAba(int indice);
  void Confirma(Numeracao n);
  void MostraValores();
  // The "Bibliotecas" sub-tab: the component's back ends, the two presets
  // and "Atualizar Reg.".
  void MontaBibliotecas();
  void MostraBibliotecas();
  static std::string ColunaDoCombo(const std::string& nome);

  EditorConfSistema& editor_;
  NumeracaoNfe numeracao_;
  QTabWidget* subAbas_;
  std::map<Numeracao, QLineEdit*> edits_;
  std::map<std::string, QComboBox*> combos_;
  QGroupBox* tipoSsl_ = nullptr;
  bool carregando_ = false;
};

}  // namespace packages::configuracoes::ui
