// Fuzz target: the texts the settings package reads back: a "varejon.ini"
// whose Backup section is replaced, the stored bank-slip alert text, and a
// scale bar-code layout with its sample code (fields split at NUL bytes).
// Any input must give a result without crashing or throwing, and replacing
// the section twice must give what replacing it once gave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "packages/configuracoes/backup_estacao.h"
#include "packages/configuracoes/regras_conf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view texto(reinterpret_cast<const char*>(data), size);
  namespace cfg = packages::configuracoes;

  const std::string uma = cfg::SubstituiSecaoBackup(texto, std::string("/pasta"));
  if (cfg::SubstituiSecaoBackup(uma, std::string("/pasta")) != uma) std::abort();
  (void)cfg::SubstituiSecaoBackup(texto, std::nullopt);

  const auto alertas = cfg::StringToAlerta(texto);
  if (cfg::StringToAlerta(cfg::AlertaToString(alertas)) != alertas) std::abort();

  std::vector<std::string> campos;
  size_t inicio = 0;
  while (campos.size() < 8) {
    const size_t fim = texto.find('\0', inicio);
    campos.emplace_back(texto.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio));
    if (fim == std::string_view::npos) break;
    inicio = fim + 1;
  }
  campos.resize(8);
  const cfg::LayoutBalanca layout{campos[0], campos[1], campos[2], campos[3], campos[4], campos[5], campos[6]};
  (void)cfg::PreviaCodigoBalanca(layout, campos[7]);
  return 0;
}
