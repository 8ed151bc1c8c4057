/*
 * Finds the host's main window among the application's top-level widgets and copies text into a
 * caller's fixed UTF-16 buffer.
 */
#include "packages/common/ui/rotina_exportada.h"

#include <QApplication>
#include <QString>
#include <QWidget>
#include <algorithm>

#include "packages/common/ui/host_objects.h"

namespace packages::ui {

QWidget* FormPrincipalDoHost() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->findChild<FuncoesComponent*>(kFuncBasico, Qt::FindDirectChildrenOnly) != nullptr) return w;
  }
  return nullptr;
}

void EscreveUtf16(const std::string& texto, char16_t* destino, size_t capacidade) {
  if (destino == nullptr || capacidade == 0) return;
  const std::u16string u = QString::fromStdString(texto).toStdU16String();
  // One unit is kept for the terminator: "abcdef" with a capacity of 4 writes "abc" and the NUL.
  const size_t n = std::min(u.size(), capacidade - 1);
  std::copy_n(u.data(), n, destino);
  destino[n] = u'\0';
}

}  // namespace packages::ui
