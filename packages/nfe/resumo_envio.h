// What became of each note of a send pass, and the text that tells the clerk
// who pressed "&Enviar NF-e". Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace packages::nfe {

struct ResultadoEnvio {
  int32_t id = 0;
  std::string numero;      // the note's number after the pass (drawn when it had none)
  bool autorizada = false;
  std::string protocolo;   // of the authorisation
  // The log entry that tells why it was not authorised; empty when nothing
  // was logged (the builder showed its own message, or the note's type
  // sends nothing).
  std::string motivo;
};

// One paragraph per note: "Nota <n>: autorizada, protocolo <p>." or
// "Nota <n>: não autorizada." followed by the reason; a pass that had only
// authorised or cancelled notes marked says that nothing was sent.
std::string ResumoEnvio(const std::vector<ResultadoEnvio>& resultados);

// True when every note of the pass was authorised (and there was one).
bool TodasAutorizadas(const std::vector<ResultadoEnvio>& resultados);

}  // namespace packages::nfe
