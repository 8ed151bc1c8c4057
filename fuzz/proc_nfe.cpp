// The processed-note builder over any note text and any reply: the input is
// the stored note, a NUL byte, then the reply (the whole input serves as both
// when there is no NUL). The reply goes in every way a caller hands one over:
// as a status-query reply file, a receipt reply file, a protocol text, and the
// note alone with protocol fields. Building must never crash, never read
// outside the texts, and never report success without writing the nfeProc.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "nfe_component/model/proc_nfe.h"

namespace {

namespace fs = std::filesystem;

// One folder of this process for the two files, removed when it ends.
class Pasta {
 public:
  Pasta() {
    std::string modelo = (fs::temp_directory_path() / "fuzz_proc_nfe_XXXXXX").string();
    if (mkdtemp(modelo.data()) == nullptr) std::abort();
    caminho_ = modelo;
  }
  ~Pasta() {
    std::error_code ec;
    fs::remove_all(caminho_, ec);
  }
  std::string Gravar(const char* nome, const std::string& texto) const {
    const fs::path arquivo = caminho_ / nome;
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << texto;
    return arquivo.string();
  }

 private:
  fs::path caminho_;
};

void Conferir(nfe::TProcNFe& p) {
  if (p.GerarXML() && p.Gerador.ArquivoFormatoXML().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Pasta pasta;
  const std::string entrada(reinterpret_cast<const char*>(data), size);
  const size_t nul = entrada.find('\0');
  const std::string nota = nul == std::string::npos ? entrada : entrada.substr(0, nul);
  const std::string resposta = nul == std::string::npos ? entrada : entrada.substr(nul + 1);
  const std::string arquivoNota = pasta.Gravar("nfe.xml", nota);
  const std::string arquivoResposta = pasta.Gravar("resposta.xml", resposta);

  for (int forma = 0; forma < 4; ++forma) {
    nfe::TProcNFe p;
    p.versao = "4.00";
    p.ArquivoNFe = arquivoNota;
    switch (forma) {
      case 0: p.ArquivoRetSituacao = arquivoResposta; break;
      case 1: p.ArquivoRetRecibo = arquivoResposta; break;
      case 2:
        p.XMLNFe = nota;
        p.XMLProt = resposta;
        break;
      default:
        p.nProt = resposta.substr(0, 15);
        p.verAplic = resposta.substr(0, 4);
        p.cStat = 100;
        break;
    }
    Conferir(p);
    // A second build writes again from the texts the first one gathered.
    Conferir(p);
  }
  return 0;
}
