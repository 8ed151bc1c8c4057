#include "platform/ui/mnemonico.h"

#include <QChar>

namespace platform {

QString SemMnemonico(QString texto) {
  // "&&" is set aside first, so the marks can be dropped without touching it.
  texto.replace("&&", QString(QChar(0x1F)));
  texto.remove('&');
  texto.replace(QChar(0x1F), "&");
  return texto;
}

}  // namespace platform
