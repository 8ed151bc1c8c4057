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

class TFRemocaoFila : public JanelaEmbutida {
 public:
  TFRemocaoFila(TDmZozerirorad& dm, QWidget* parent);

 protected:
  void FormShow() override;

 private:
  void Button5Click();

  TDmZozerirorad& dm_;
  QPlainTextEdit* memRemocaoFila;
  QPushButton* Button5;
};

}  // namespace transmitter
