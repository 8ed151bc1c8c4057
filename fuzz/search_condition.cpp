// Search conditions as Busca_Registro receives them, often built from what a
// user typed: any text either parses or is refused, a parsed condition
// evaluates on a row of every value kind without failing, and LIKE patterns
// match any text in bounded time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "packages/common/search_condition.h"
#include "platform/db/value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view texto(reinterpret_cast<const char*>(data), size);

  static const std::map<std::string, platform::db::Value> linha = {
      {"CLIE_ID", platform::db::Value(12)},
      {"VALOR", platform::db::Value(platform::db::Decimal(1050, 2))},
      {"GENE_NUMBER1", platform::db::Value(1.0)},
      {"DESCRICAO", platform::db::Value("ABACATE  ")},
      {"DATA", platform::db::Value(platform::db::Timestamp{45000.5})},
      {"NULO", platform::db::Value()},
      {"BYTES", platform::db::Value(platform::db::Binary{"\x01\x02"})},
  };

  std::string erro;
  std::optional<packages::SearchCondition> filtro = packages::SearchCondition::Parse(texto, &erro);
  if (filtro) {
    if (!erro.empty()) std::abort();
    if (filtro->Fields().empty()) std::abort();
    (void)filtro->Matches([](const std::string& campo) -> const platform::db::Value* {
      auto it = linha.find(campo);
      return it == linha.end() ? nullptr : &it->second;
    });
  } else if (size <= packages::SearchCondition::kMaxLength && erro.empty()) {
    std::abort();  // every refusal says why
  }

  // The first line is a text, the rest a pattern.
  const size_t corte = texto.find('\n');
  if (corte != std::string_view::npos) {
    (void)packages::LikeMatches(texto.substr(0, corte), texto.substr(corte + 1));
  }
  return 0;
}
