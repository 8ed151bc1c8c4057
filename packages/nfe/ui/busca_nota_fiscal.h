// The note-number filter of the emission module's main form: edtNotaFiscal
// (digits only; Enter adds the note or moves on, Esc closes the form,
// Alt+Down looks up), the customer shown beside it, the lookup button and
// "+", which put "<number> - <customer>" entries into the chosen-note list.
// Notes are found in the data module's search list of the company
// (cdsPesq_Nota: number, series, customer, registration date and
// situation). UI thread.
#pragma once

#include <QObject>
#include <string>

class QLineEdit;
class QPushButton;

namespace packages::nfe::ui {

class TfNfe;

class BuscaNotaFiscal : public QObject {
 public:
  BuscaNotaFiscal(TfNfe& form, QLineEdit& numero, QLineEdit& cliente, QPushButton& localiza, QPushButton& adiciona);

  // Leaving the number edit after a change: the typed note joins the list
  // when it exists; the edits are emptied either way.
  void SaiDoNumero();
  // The lookup button: the clerk picks a note in the search window.
  void Localiza();
  // "+": the typed note joins the list; without a number, an alert.
  void Adiciona();
  bool Modificado() const { return modificado_; }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Limpa();

  TfNfe& form_;
  QLineEdit& numero_;
  QLineEdit& cliente_;
  QPushButton& localiza_;
  bool modificado_ = false;
};

}  // namespace packages::nfe::ui
