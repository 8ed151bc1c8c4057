# Writes a C++ source that holds the bytes of ENTRADA as the built-in services
# table named NOME. Run at build time (cmake -P).
file(READ "${ENTRADA}" conteudo HEX)
string(LENGTH "${conteudo}" tamanhoHex)
math(EXPR tamanho "${tamanhoHex} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${conteudo}")
file(WRITE "${SAIDA}" "// Generated from ${ENTRADA}; do not edit.
#include <string_view>

namespace nfe {
namespace {
const unsigned char kTabela[] = {${bytes} 0x00};
}  // namespace

std::string_view TabelaServicosEmbutida(std::string_view nome) {
  if (nome != \"${NOME}\") return {};
  return std::string_view(reinterpret_cast<const char*>(kTabela), ${tamanho});
}
}  // namespace nfe
")
