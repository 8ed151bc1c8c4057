#include "transmitter/ui/fremocao_fila.h"

#include <QLabel>

#include "transmitter/ui/excecao_aplicacao.h"

namespace transmitter {

TFRemocaoFila::TFRemocaoFila(TDmZozerirorad& dm, QWidget* parent)
    : JanelaEmbutida("TFRemocaoFila", "GERENCIAMENTO FILA NFC-E", parent), dm_(dm) {
  Corpo()->addWidget(new QLabel(QString::fromUtf8("Configuração remoção da fila"), this));
  memRemocaoFila = new QPlainTextEdit(this);
  memRemocaoFila->setObjectName("memRemocaoFila");
  Corpo()->addWidget(memRemocaoFila, 1);
  Button5 = new QPushButton("Salvar", this);
  Button5->setObjectName("Button5");
  Corpo()->addWidget(Button5, 0, Qt::AlignRight);
  QObject::connect(Button5, &QPushButton::clicked, this, [this] { Protegido(dm_, [this] { Button5Click(); }); });
}

void TFRemocaoFila::FormShow() {
  Protegido(dm_, [this] {
    // The rules every holder applies; the window writes nothing until "Salvar".
    lidas_ = dm_.LerRegrasFilaParaEdicao();
    memRemocaoFila->setPlainText(QString::fromStdString(lidas_.texto));
  });
}

void TFRemocaoFila::Button5Click() {
  // The rules' lines end in CR LF like the programs' ini files they came from.
  QString texto = memRemocaoFila->toPlainText();
  if (!texto.isEmpty() && !texto.endsWith('\n')) texto += '\n';
  texto.replace("\n", "\r\n");
  try {
    if (!dm_.GravarRegrasFila(texto.toStdString(), lidas_)) {
      // The window stays open with the text typed: the user may copy it
      // before reopening.
      if (platform::Dialogs* dialogs = dm_.Dialogs())
        dialogs->Alerta(kRegrasAlteradasEmOutraJanela, platform::kAlertaAviso, false);
      return;
    }
  } catch (const std::exception& e) {
    // The window stays open with the text typed, and the user hears why.
    ApplicationEvents1Exception(dm_, e.what());
    if (platform::Dialogs* dialogs = dm_.Dialogs()) {
      dialogs->Alerta(std::string(kRegrasNaoGravadas) + "\r\r" + e.what() + "\r\r" + kOndeCorrigirRegras,
                      platform::kAlertaErro, false);
    }
    return;
  }
  close();
}

}  // namespace transmitter
