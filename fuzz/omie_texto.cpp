// The conversions the Omie master-data pull applies to every value a peer
// sends before it enters a statement: decimals, accents, truncation, digits
// and quoting. Whatever the bytes, nothing may crash, a quoted literal must
// hold the text exactly (one literal, every quote doubled), and the digits,
// truncation and accent removal must not grow or split the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shared/omie_client/omie_texto.h"

namespace {

void Exigir(bool condicao) {
  if (!condicao) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  using namespace shared::omie;

  const double valor = LerDecimal(texto);
  (void)TextoDecimal(valor);
  (void)FormatValor(2, valor);

  const std::string citado = QuotedStr(texto);
  Exigir(citado.size() >= 2 && citado.front() == '\'' && citado.back() == '\'');
  std::string devolvido;
  for (size_t i = 1; i + 1 < citado.size(); ++i) {
    if (citado[i] == '\'') {
      Exigir(i + 2 < citado.size() && citado[i + 1] == '\'');  // never a lone quote inside
      ++i;
    }
    devolvido += citado[i];
  }
  Exigir(devolvido == texto);

  const std::string digitos = SomenteNumeros(texto);
  Exigir(digitos.size() <= texto.size());
  for (char c : digitos) Exigir(c >= '0' && c <= '9');
  (void)CpfCnpjValido(digitos);

  const std::string semAcento = RemoveAcentos(texto);
  Exigir(semAcento.size() <= texto.size());
  const std::string inicio = Primeiros(texto, 50);
  Exigir(texto.compare(0, inicio.size(), inicio) == 0);
  (void)EscapaXML(texto);
  (void)LerInteiro(texto, -1);
  return 0;
}
