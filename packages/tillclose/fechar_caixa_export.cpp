/*
 * Wraps a single closing in a C entry point: it finds the host's main window, builds a
 * FechamentoCaixa on that window's services for this call alone, and turns a missing host or an
 * exception into text and false.
 */
#include "packages/tillclose/fechar_caixa_export.h"

#include <exception>
#include <string>

#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/rotina_exportada.h"
#include "packages/common/ui/servicos_caixa_host.h"
#include "packages/tillclose/fechamento_caixa.h"

extern "C" __attribute__((visibility("default"))) bool FecharCaixa(char16_t* mensagem, size_t capacidade) {
  namespace ui = packages::ui;
  std::string texto;
  bool fechado = false;
  try {
    QWidget* principal = ui::FormPrincipalDoHost();
    if (principal == nullptr) {
      texto = ui::kSemHost;
    } else {
      packages::tillclose::FechamentoCaixa dm(ui::FuncBasico(principal), ui::ServicosDoHost(principal));
      fechado = dm.FecharCaixaExterno(texto);
    }
  } catch (const std::exception& e) {
    texto = e.what();
    fechado = false;
  } catch (...) {
    texto = "Erro no processo de fechamento do caixa.";
    fechado = false;
  }
  // Success, refusal and exception all meet here, so the caller's buffer is written once.
  ui::EscreveUtf16(texto, mensagem, capacidade);
  return fechado;
}
