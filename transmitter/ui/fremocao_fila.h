// TFRemocaoFila: the queue-rule editor the main window embeds: the NFC-e
// queue rules every holder of the queue applies, kept in the database,
// edited as plain ini text (shown from the run-time ini while the database
// has none yet); "Salvar" stores the memo in the database and closes the
// window. User-interface thread.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>

#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/ui/janela_embutida.h"

namespace transmitter {

// What "Salvar" says when the rules could not be stored, before the reason.
inline constexpr char kRegrasNaoGravadas[] = "As regras de remoção da fila não foram gravadas.";
inline constexpr char kOndeCorrigirRegras[] =
    "Elas ficam no banco de dados, valendo para todos os usuários: confira a conexão com o banco (e se o "
    "dbupgrader já foi executado nesta versão) e salve de novo.";

// What "Salvar" says when the rules were saved elsewhere after this window read them.
inline constexpr char kRegrasAlteradasEmOutraJanela[] =
    "As regras de remoção da fila foram alteradas no banco de dados (em outra janela ou por outro uplinker) "
    "depois que esta janela as leu; nada foi gravado, para não desfazer aquela alteração. Feche esta janela e "
    "abra-a de novo para ver as regras em vigor e refazer nelas a sua alteração.";

class TFRemocaoFila : public JanelaEmbutida {
 public:
  TFRemocaoFila(TDmZozerirorad& dm, QWidget* parent);

 protected:
  void FormShow() override;

 private:
  void Button5Click();

  TDmZozerirorad& dm_;
  // What the window showed as it opened: the save is refused when the
  // database no longer holds it.
  RegrasFilaEmEdicao lidas_;
  QPlainTextEdit* memRemocaoFila;
  QPushButton* Button5;
};

}  // namespace transmitter
