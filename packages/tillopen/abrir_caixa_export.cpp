#include "packages/tillopen/abrir_caixa_export.h"

#include <QApplication>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <string>

#include "packages/common/ui/host_objects.h"
#include "packages/tillopen/abertura_caixa.h"
#include "packages/tillopen/tftillopen.h"

namespace packages::tillopen {
namespace {

// The host's main form: the top-level window that owns "funcBasico".
QWidget* FormPrincipalDoHost() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->findChild<ui::FuncoesComponent*>(ui::kFuncBasico, Qt::FindDirectChildrenOnly) != nullptr) return w;
  }
  return nullptr;
}

void Escreve(const std::string& texto, char16_t* destino, size_t capacidade) {
  if (destino == nullptr || capacidade == 0) return;
  const std::u16string u = QString::fromStdString(texto).toStdU16String();
  const size_t n = std::min(u.size(), capacidade - 1);
  std::copy_n(u.data(), n, destino);
  destino[n] = u'\0';
}

}  // namespace
}  // namespace packages::tillopen

extern "C" __attribute__((visibility("default"))) bool AbrirCaixa(char16_t* mensagem, size_t capacidade,
                                                                   double valor) {
  using namespace packages::tillopen;
  std::string texto;
  bool aberto = false;
  try {
    QWidget* principal = FormPrincipalDoHost();
    if (principal == nullptr) {
      texto = kSemHost;
    } else {
      AberturaCaixa dm(packages::ui::FuncBasico(principal), ServicosDoHost(principal));
      aberto = dm.AbrirCaixaExterno(valor, texto);
    }
  } catch (const std::exception& e) {
    texto = e.what();
    aberto = false;
  } catch (...) {
    texto = "Erro ao abrir o Caixa";
    aberto = false;
  }
  Escreve(texto, mensagem, capacidade);
  return aberto;
}
