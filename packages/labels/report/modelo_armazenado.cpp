/*
 * Picks the reader for a stored template and words the list of what is not drawn.
 */
#include "packages/labels/report/modelo_armazenado.h"

namespace packages::labels {

ModeloLido LeModeloArmazenado(std::string_view stored) {
  if (PareceModeloFr3(stored)) return LeModeloFr3(stored);
  ModeloLido lido;
  // Only the layout is set; the rest of `lido` keeps its defaults.
  lido.layout = LabelTemplate::FromJson(stored);
  return lido;
}

std::string DescreveNaoDesenhado(const ModeloLido& modelo) {
  if (modelo.naoDesenhado.empty()) return {};
  std::string texto = "Esta etiqueta tem o que a impressão não desenha:";
  for (const std::string& item : modelo.naoDesenhado) texto += "\r- " + item;
  return texto;
}

}  // namespace packages::labels
