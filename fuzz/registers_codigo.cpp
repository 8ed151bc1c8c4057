// Codes typed or pasted into the register packages' lookup edits: a code is
// either an integer, whose condition parses and names only GENE_ID, or it
// builds no condition at all; any text quoted as an NCM literal names only
// GENE_PAR1 and never matches a row holding another text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "packages/common/search_condition.h"
#include "packages/registers/common/busca_codigo.h"
#include "platform/db/value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view texto(reinterpret_cast<const char*>(data), size);

  if (const std::optional<int32_t> codigo = packages::registers::CodigoInteiro(texto)) {
    if (*codigo < 0) std::abort();
    const auto filtro = packages::SearchCondition::Parse("(GENE_ID = " + std::to_string(*codigo) + ")");
    if (!filtro || filtro->Fields().size() != 1 || filtro->Fields()[0] != "GENE_ID") std::abort();
  }

  const std::string condicao = "(GENE_PAR1 = " + packages::registers::LiteralTexto(texto) + ")";
  if (condicao.size() > packages::SearchCondition::kMaxLength) return 0;
  const auto filtro = packages::SearchCondition::Parse(condicao);
  if (!filtro) return 0;  // refused: the search finds nothing
  for (const std::string& nome : filtro->Fields()) {
    if (nome != "GENE_PAR1") std::abort();  // the literal leaked out of its quotes
  }
  const platform::db::Value outro{std::string(texto) + "X"};
  const auto campo = [&outro](const std::string& nome) -> const platform::db::Value* {
    return nome == "GENE_PAR1" ? &outro : nullptr;
  };
  if (filtro->Matches(campo)) std::abort();
  return 0;
}
