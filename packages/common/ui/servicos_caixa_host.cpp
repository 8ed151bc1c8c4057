/*
 * Fetches the two cash services from named slots of the main form; the pointer form of any_cast
 * turns a type mismatch into null instead of an exception.
 */
#include "packages/common/ui/servicos_caixa_host.h"

#include <any>

#include "packages/common/ui/host_objects.h"

namespace packages::ui {

namespace {

template <typename T>
T* DoSlot(QWidget* mainForm, const char* nome) {
  HostSlot* slot = FindSlot(mainForm, nome);
  if (slot == nullptr) return nullptr;
  if (const auto* p = std::any_cast<T*>(&slot->Valor())) return *p;
  return nullptr;
}

}  // namespace

ServicosCaixa ServicosDoHost(QWidget* mainForm) {
  return {DoSlot<CaixinhaOmie>(mainForm, kOmieInterface), DoSlot<SaibWebCaixa>(mainForm, kSaibWebInterface)};
}

}  // namespace packages::ui
