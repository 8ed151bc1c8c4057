// PainelNotasEmitidas (panelNotasEmitidas): the main form's distribution
// view, laid over the whole form: the NSU to start from (edtUltNSU), the
// progress (MemoStatus), the outcome (Memo1) and the documents found
// (lstChave1). It binds its buttons to DistribuicaoNfe. Owned by the main
// form; UI thread.
#pragma once

#include <QFrame>
#include <functional>
#include <memory>

#include "packages/nfe/distribuicao_nfe.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace packages::nfe::ui {

class PainelNotasEmitidas : public QFrame {
 public:
  PainelNotasEmitidas(TdmNfe& dm, QWidget* parent);
  ~PainelNotasEmitidas() override;

  DistribuicaoNfe& Distribuicao() { return *distribuicao_; }
  // Told true when the view opens and false when it closes (the form hides
  // and shows its bars).
  std::function<void(bool aberto)> OnVisivel;

  // Opening: the stored last NSU, the view over the form.
  void ConsultarNotasEmitidasParaMeuCNPJ1Click();
  // "X" (and Esc): closes the view.
  void SpeedButton2Click();
  // "Consultar": runs the query from edtUltNSU.
  void SpeedButton4Click();
  // Shows `nsu` in edtUltNSU and lets the screen catch up.
  void PopulateUltimoNSU(int64_t nsu);
  // Told when the view's title is clicked (the form runs its title handler).
  std::function<void()> OnTitulo;
  // The title's file tool: packs a chosen file into a ".zip" of the same
  // name beside it, for sending an XML by hand.
  void ComprimeArquivoEscolhido();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  TdmNfe& dm_;
  std::unique_ptr<DistribuicaoNfe> distribuicao_;
  QObject* legenda_;
  QLineEdit* edtUltNSU_;
  QPlainTextEdit* MemoStatus_;
  QPlainTextEdit* Memo1_;
  QListWidget* lstChave1_;
};

}  // namespace packages::nfe::ui
