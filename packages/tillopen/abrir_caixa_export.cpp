/*
 * Exports AbrirCaixa with C linkage: it finds the host's main form, runs the opening through
 * AberturaCaixa and returns the result as a bool with a UTF-16 message.
 */
#include "packages/tillopen/abrir_caixa_export.h"

#include <exception>
#include <string>

#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/rotina_exportada.h"
#include "packages/common/ui/servicos_caixa_host.h"
#include "packages/tillopen/abertura_caixa.h"

extern "C" __attribute__((visibility("default"))) bool AbrirCaixa(char16_t* mensagem, size_t capacidade,
                                                                   double valor) {
  namespace ui = packages::ui;
  std::string texto;
  bool aberto = false;
  // An exception must not cross the C boundary, so one raised while opening becomes the message
  // and the result is false.
  try {
    QWidget* principal = ui::FormPrincipalDoHost();
    if (principal == nullptr) {
      texto = ui::kSemHost;
    } else {
      packages::tillopen::AberturaCaixa dm(ui::FuncBasico(principal), ui::ServicosDoHost(principal));
      aberto = dm.AbrirCaixaExterno(valor, texto);
    }
  } catch (const std::exception& e) {
    texto = e.what();
    aberto = false;
  } catch (...) {
    texto = "Erro ao abrir o Caixa";
    aberto = false;
  }
  ui::EscreveUtf16(texto, mensagem, capacidade);
  return aberto;
}
