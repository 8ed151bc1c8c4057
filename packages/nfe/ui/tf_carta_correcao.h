// TFCartadeCorrecao ("Carta de Correção"): the screen of CartaCorrecao. The
// tab "Criar - Carta de Correção" takes a new letter's text and number and
// shows the previous letter; the letters' tab lists the note's letters for
// printing or saving their XML. ModoCarta chooses what it does. UI thread.
#pragma once

#include <QDialog>
#include <optional>

#include "packages/nfe/carta_correcao.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace packages::nfe::ui {

class TFCartadeCorrecao : public QDialog {
 public:
  TFCartadeCorrecao(TdmNfe& dm, EmissaoNfe& emissao, QWidget* parent = nullptr);

  TModeCC ModoCarta() const { return carta_.ModoCarta(); }
  void SetModoCarta(TModeCC modo) { carta_.SetModoCarta(modo); }
  CartaCorrecao& Carta() { return carta_; }

  QTabWidget* pgcCarta() const { return pgcCarta_; }
  QWidget* tabCriar() const { return tabCriar_; }
  QWidget* tabImprimir() const { return tabImprimir_; }
  QPlainTextEdit* mmoMotivo() const { return mmoMotivo_; }
  QSpinBox* edtNumeroCarta() const { return edtNumeroCarta_; }
  QGroupBox* grpCartaAnterior() const { return grpCartaAnterior_; }
  QLabel* lblNumeroAnterior() const { return lblNumeroAnterior_; }
  QPlainTextEdit* mmoCartaAnterior() const { return mmoCartaAnterior_; }
  QTableWidget* grdCartas() const { return grdCartas_; }
  QPlainTextEdit* mmoDescricao() const { return mmoDescricao_; }
  QPushButton* btnOK() const { return btnOK_; }

  void FormShow();
  void btnOKClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void PreencheGrade();
  void MostraDescricao();
  std::optional<size_t> LinhaSelecionada() const;

  TdmNfe& dm_;
  CartaCorrecao carta_;
  bool mostrado_ = false;
  QTabWidget* pgcCarta_;
  QWidget* tabCriar_;
  QWidget* tabImprimir_;
  QPlainTextEdit* mmoMotivo_;
  QSpinBox* edtNumeroCarta_;
  QGroupBox* grpCartaAnterior_;
  QLabel* lblNumeroAnterior_;
  QPlainTextEdit* mmoCartaAnterior_;
  QTableWidget* grdCartas_;
  QPlainTextEdit* mmoDescricao_;
  QPushButton* btnOK_;
};

// The main form's three menu entries: the current note's letters in `modo`.
// A new letter is refused with an information alert when the note has 20
// letters already; printing and saving them is not.
// `destino` receives printouts (not owned).
void AbrirCartaCorrecao(TdmNfe& dm, EmissaoNfe& emissao, TModeCC modo, DestinoEvento* destino,
                        QWidget* parent = nullptr);

}  // namespace packages::nfe::ui
