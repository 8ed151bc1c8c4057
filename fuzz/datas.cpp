// The date and time readers: the tag reader's date kinds, the loosely typed
// value's date conversion and the platform's date parser either refuse the
// text with EConvertError (or nothing) or give a date.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "nfe_component/xml/exceptions.h"
#include "nfe_component/xml/leitor.h"
#include "nfe_component/xml/valor_campo.h"
#include "platform/core/date_time.h"

namespace {

constexpr nfe::TpcnFormatoCampo kTiposData[] = {
    nfe::fcData,        nfe::fcDataHora, nfe::fcHora,  nfe::fcDataCompacta, nfe::fcHoraCompacta,
    nfe::fcDataBR,      nfe::fcDataHoraCompacta,       nfe::fcDataDDMMAAAA,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view texto(reinterpret_cast<const char*>(data), size);

  if (const auto lida = platform::ParseDateTime(texto)) {
    (void)platform::DecodeDateTime(*lida);
    (void)platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", *lida);
  }
  try {
    (void)nfe::ValorCampo(texto).AsDateTime();
  } catch (const nfe::EConvertError&) {
  }

  nfe::TLeitor leitor;
  leitor.SetGrupo("<d>" + std::string(texto) + "</d>");
  for (nfe::TpcnFormatoCampo tipo : kTiposData) {
    try {
      const nfe::ValorCampo valor = leitor.LerCampo(tipo, "d");
      (void)valor.AsString();
    } catch (const nfe::EConvertError&) {
    }
  }
  return 0;
}
