// Fuzz target: what the settings package reads of the stored PIX row: a blob
// taken as Base64 in lines (any input), the INI text it decodes to loaded into
// the editor's PIX controls, and the line count of a message text. Any input
// must give a result without crashing or throwing; encoding the input and
// decoding it again must give the input back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "packages/configuracoes/pix_configuracao.h"
#include "packages/configuracoes/regras_conf.h"
#include "platform/core/base64.h"
#include "platform/core/win1252.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view texto(reinterpret_cast<const char*>(data), size);
  namespace cfg = packages::configuracoes;

  if (platform::Base64Decodifica(platform::Base64CodificaEmLinhas(texto)) != std::string(texto)) std::abort();
  const auto bytes = platform::Base64Decodifica(texto);
  const std::string ini = bytes ? platform::Win1252ToUtf8(*bytes) : platform::Win1252ToUtf8(texto);
  cfg::ValoresPix valores = cfg::ValoresIniciaisPix();
  cfg::CarregaValoresPix(platform::IniFile::FromText(ini), valores);
  if (valores.size() != cfg::CamposPix().size()) std::abort();
  (void)cfg::LinhasDaMensagem(texto);
  return 0;
}
