// TFRemocaoFila: the queue-rule editor the main window embeds: the rule ini
// (named after the executable) edited as plain text; "Salvar" overwrites the
// file with the memo and closes the window. User-interface thread.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>

#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/ui/janela_embutida.h"

namespace transmitter {

// What "Salvar" says when the rule file could not be written, before the reason.
inline constexpr char kRegrasNaoGravadas[] = "As regras de remoção da fila não foram gravadas.";
inline constexpr char kOndeCorrigirRegras[] =
    "Dê ao usuário leitura e gravação nesse arquivo e na sua pasta (a pasta de execução do uplinker) e salve de novo.";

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
