// The decimal readers of the writer, the tag reader and the NF-e reader, fed
// the same text: each either refuses it or gives a value; the scaled value
// written back at its own scale reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "nfe_component/reader/conversao_estrita.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/xml/exceptions.h"
#include "nfe_component/xml/valor_campo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the scale; the rest is the text.
  const int escala = data[0] % 19;
  const std::string_view texto(reinterpret_cast<const char*>(data + 1), size - 1);

  int64_t escalado = 0;
  if (nfe::TextoParaEscalado(texto, escala, escalado)) {
    const std::string escrito = nfe::FormatarDecimal(escalado, escala, escala);
    int64_t relido = 0;
    if (!nfe::TextoParaEscalado(escrito, escala, relido) || relido != escalado) std::abort();
  }
  double real = 0;
  (void)nfe::TextoParaDouble(texto, real);

  if (const std::optional<nfe::ValorCampo::DecimalExato> exato = nfe::numero::LerDecimal(texto)) {
    (void)nfe::numero::FormatarDecimal(*exato, escala, ',');
    (void)nfe::numero::EhZero(*exato);
    (void)nfe::numero::EhInteiro(*exato);
  }
  (void)nfe::numero::LerInteiro(texto);

  if (const std::optional<nfe::ValorCampo::DecimalExato> exato = nfe::DecimalDeTexto(texto)) {
    (void)nfe::EscaladoQuatroCasas(*exato);
    (void)nfe::ParaDouble(*exato);
    (void)nfe::TextoDecimalCurto(*exato);
  }
  try {
    (void)nfe::StrToIntEstrito(texto);
  } catch (const nfe::EConvertError&) {
  }
  try {
    (void)nfe::VariantParaInteiro(texto);
  } catch (const nfe::EVariantTypeCastError&) {
  }

  const nfe::ValorCampo valor{texto};
  (void)valor.AsInt64();
  (void)valor.AsInteger();
  (void)valor.AsDouble();
  (void)valor.AsEscalado(escala);
  (void)valor.ComoDecimalExato();
  return 0;
}
