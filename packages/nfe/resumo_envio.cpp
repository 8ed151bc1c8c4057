/*
 * Turns the results of a send pass into the text shown to the clerk and into one yes-or-no answer.
 * An empty pass gets its own outcome in both: a fixed sentence, and false.
 */
#include "packages/nfe/resumo_envio.h"

namespace packages::nfe {

namespace {

// The log writes its lines with CR LF; the message box takes CR.
std::string ComoMensagem(std::string texto) {
  std::string saida;
  for (size_t i = 0; i < texto.size(); ++i) {
    // Drops only a CR that an LF follows; the LF then becomes the CR, so "a\r\nb" gives "a\rb",
    // and a lone CR or LF also ends as one CR.
    if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') continue;
    saida += texto[i] == '\n' ? '\r' : texto[i];
  }
  return saida;
}

}  // namespace

std::string ResumoEnvio(const std::vector<ResultadoEnvio>& resultados) {
  if (resultados.empty()) {
    return "Nenhuma nota foi enviada: as notas marcadas já estão autorizadas ou canceladas.";
  }
  std::string texto;
  for (const ResultadoEnvio& r : resultados) {
    if (!texto.empty()) texto += "\r\r";
    texto += "Nota " + (r.numero.empty() ? std::to_string(r.id) : r.numero) + ": ";
    if (r.autorizada) {
      texto += "autorizada, protocolo " + r.protocolo + ".";
    } else if (r.motivo.empty()) {
      texto += "não foi enviada.";
    } else {
      texto += "não autorizada.\r" + ComoMensagem(r.motivo);
    }
  }
  return texto;
}

bool TodasAutorizadas(const std::vector<ResultadoEnvio>& resultados) {
  if (resultados.empty()) return false;
  for (const ResultadoEnvio& r : resultados) {
    if (!r.autorizada) return false;
  }
  return true;
}

}  // namespace packages::nfe
