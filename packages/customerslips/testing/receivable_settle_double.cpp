// A recording stand-in for the outside settlement library: appends every
// settlement text it receives, one per line, to the file named by
// VAREJON_BAIXA_REGISTRO, and refuses with the text of VAREJON_BAIXA_FALHA
// when that is set. Test support.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) bool BaixarContasReceber(const char* texto, char* erro,
                                                                            size_t capacidadeErro) {
  if (const char* registro = std::getenv("VAREJON_BAIXA_REGISTRO")) {
    if (FILE* arquivo = std::fopen(registro, "ab")) {
      std::fputs(texto, arquivo);
      std::fputs("\n", arquivo);
      std::fclose(arquivo);
    }
  }
  if (const char* falha = std::getenv("VAREJON_BAIXA_FALHA")) {
    if (capacidadeErro > 0) std::snprintf(erro, capacidadeErro, "%s", falha);
    return false;
  }
  return true;
}
