/*
 * Answers municipality look-ups in both directions from a text file parsed into memory. The public
 * functions ask Carregar for the list; it resolves the path, compares the file's time and size
 * with the cached entry and parses the file again when they differ. The search then walks the
 * shared, read-only list without holding the lock.
 */
#include "nfe_component/util/municipios.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/util/conferencias.h"
#include "nfe_component/util/texto.h"
#include "platform/core/error.h"
#include "platform/core/whole_file.h"
#include "platform/core/win1252.h"

namespace nfe {
namespace {

namespace fs = std::filesystem;

struct Municipio {
  int codigo = 0;
  std::string nome;
  std::string nomeNormalizado;
  std::string uf;
};

struct ArquivoCarregado {
  fs::file_time_type modificado;
  uintmax_t tamanho = 0;
  std::shared_ptr<const std::vector<Municipio>> municipios;
};

struct Cache {
  std::mutex mutex;
  std::map<std::string, ArquivoCarregado> arquivos;
};

Cache& CacheMunicipios() {
  static Cache cache;
  return cache;
}

fs::path PastaDoPrograma() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

// A path that is not an existing regular file is taken as a folder, so a mistyped file name ends
// up with the default name appended to it.
fs::path CaminhoArquivo(std::string_view pasta) {
  if (!pasta.empty()) {
    const fs::path p{std::string(pasta)};
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p;
    return p / kArquivoMunicipios;
  }
  return PastaDoPrograma() / kArquivoMunicipios;
}

std::vector<Municipio> Interpretar(std::string texto) {
  if (!platform::IsValidUtf8(texto)) texto = platform::Win1252ToUtf8(texto);
  std::vector<Municipio> lista;
  std::istringstream linhas(texto);
  std::string linha;
  while (std::getline(linhas, linha)) {
    const std::string l = Trim(linha);
    if (l.empty() || l[0] == '#') continue;
    const size_t a = l.find(';');
    const size_t b = a == std::string::npos ? a : l.find(';', a + 1);
    if (b == std::string::npos) continue;
    const std::string codigo = Trim(l.substr(0, a));
    // Nine digits at most keep std::stoi in range: 999999999 is below the int limit of 2147483647,
    // so it cannot throw out_of_range.
    if (!EhNumerico(codigo) || codigo.size() > 9) continue;
    Municipio m;
    m.codigo = std::stoi(codigo);
    m.nome = Trim(l.substr(a + 1, b - a - 1));
    m.nomeNormalizado = NormalizarNome(m.nome);
    m.uf = MaiusculasAscii(Trim(l.substr(b + 1)));
    lista.push_back(std::move(m));
  }
  return lista;
}

// The municipalities of the file, read again only when it changed. nullptr
// when the file does not exist; throws EFiscalDFeException when it exists but
// cannot be read.
std::shared_ptr<const std::vector<Municipio>> Carregar(std::string_view pasta) {
  const fs::path caminho = CaminhoArquivo(pasta);
  std::error_code ec;
  if (!fs::is_regular_file(caminho, ec)) return nullptr;
  // The stamp is taken before the read, so a change of time or size made in between leaves an
  // older stamp in the cache and the next call reads again. If either query fails, ec stays set
  // and the cached list is not used.
  const auto modificado = fs::last_write_time(caminho, ec);
  const auto tamanho = ec ? 0 : fs::file_size(caminho, ec);
  auto& cache = CacheMunicipios();
  // Held through the read and the parse, so simultaneous callers wait for one load instead of each
  // reading the same file.
  std::lock_guard lock(cache.mutex);
  auto it = cache.arquivos.find(caminho.string());
  if (!ec && it != cache.arquivos.end() && it->second.modificado == modificado &&
      it->second.tamanho == tamanho) {
    // The caller's shared pointer keeps this list alive after the lock is released, even if a
    // later reload replaces the entry.
    return it->second.municipios;
  }
  std::string conteudo;
  try {
    conteudo = platform::ReadWholeFile(caminho);
  } catch (const platform::FileError& e) {
    throw EFiscalDFeException(std::string("Não foi possível ler o arquivo de municípios: ") + e.what());
  }
  auto lista = std::make_shared<const std::vector<Municipio>>(Interpretar(conteudo));
  cache.arquivos[caminho.string()] = {modificado, tamanho, lista};
  return lista;
}

}  // namespace

int BuscarCodigoMunicipio(std::string_view xMun, std::string_view UF, std::string_view pasta) {
  std::shared_ptr<const std::vector<Municipio>> lista;
  try {
    lista = Carregar(pasta);
  } catch (const EFiscalDFeException&) {
    return 0;  // an unreadable file counts as no file: the caller alerts on code 0
  }
  if (!lista) return 0;
  const std::string nome = NormalizarNome(Trim(xMun));
  const std::string uf = MaiusculasAscii(Trim(UF));
  for (const auto& m : *lista) {
    if (m.uf == uf && m.nomeNormalizado == nome) return m.codigo;
  }
  return 0;
}

void BuscarMunicipioPorCodigo(int cMun, std::string_view pasta, bool LevantarErro,
                              std::string& xMun, std::string& UF) {
  xMun.clear();
  UF.clear();
  // Dividing the 7-digit code by 100000 leaves the state: 3550308 gives 35. A code refused here
  // never reaches the file, so an unreadable file does not throw for it even with LevantarErro.
  if (!ConferirCodigoUF(cMun / 100000)) return;
  std::shared_ptr<const std::vector<Municipio>> lista;
  try {
    lista = Carregar(pasta);
  } catch (const EFiscalDFeException&) {
    if (LevantarErro) throw;
    return;
  }
  if (!lista) return;
  for (const auto& m : *lista) {
    if (m.codigo == cMun) {
      xMun = m.nome;
      UF = m.uf;
      return;
    }
  }
}

}  // namespace nfe
