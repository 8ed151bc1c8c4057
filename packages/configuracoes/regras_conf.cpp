#include "packages/configuracoes/regras_conf.h"

#include <algorithm>
#include <map>
#include <set>

#include "packages/common/funcoes.h"

namespace packages::configuracoes {

namespace db = platform::db;

const std::array<const char*, kAlertas>& CodigosAlerta() {
  static const std::array<const char*, kAlertas> codigos = {"-15", "-10", "-07", "-05", "-02", "02",
                                                           "05",  "07",  "10",  "15",  "00",  "PAGO"};
  return codigos;
}

std::string AlertaToString(const std::array<bool, kAlertas>& marcados) {
  std::string texto;
  for (size_t i = 0; i < kAlertas; ++i) {
    if (marcados[i]) texto += std::string(CodigosAlerta()[i]) + ";";
  }
  return texto;
}

std::array<bool, kAlertas> StringToAlerta(std::string_view texto) {
  std::array<bool, kAlertas> marcados{};
  size_t inicio = 0;
  while (inicio <= texto.size()) {
    const size_t fim = std::min(texto.find(';', inicio), texto.size());
    const std::string_view item = texto.substr(inicio, fim - inicio);
    for (size_t i = 0; i < kAlertas; ++i) {
      if (item == CodigosAlerta()[i]) marcados[i] = true;
    }
    inicio = fim + 1;
  }
  return marcados;
}

namespace {

// A layout edit as an integer; 0 when it is not one.
int64_t Inteiro(std::string_view texto) {
  try {
    size_t usado = 0;
    const std::string t(texto);
    const long long v = std::stoll(t, &usado);
    return usado == t.size() ? v : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

// Characters `ini`..`fim` (1-based, inclusive) of `texto`, clipped to it.
std::string Trecho(std::string_view texto, int64_t ini, int64_t fim) {
  if (ini < 1) ini = 1;
  if (fim > static_cast<int64_t>(texto.size())) fim = static_cast<int64_t>(texto.size());
  if (fim < ini) return {};
  return std::string(texto.substr(static_cast<size_t>(ini - 1), static_cast<size_t>(fim - ini + 1)));
}

}  // namespace

std::optional<PreviaBalanca> PreviaCodigoBalanca(const LayoutBalanca& layout, std::string_view codigo) {
  const int64_t total = Inteiro(layout.tamanhoTotal);
  if (static_cast<int64_t>(codigo.size()) < total) return PreviaBalanca{};
  if (codigo.substr(0, std::min(codigo.size(), layout.digitosIniciais.size())) != layout.digitosIniciais) {
    return std::nullopt;
  }
  PreviaBalanca previa;
  previa.produto = Trecho(codigo, Inteiro(layout.iniProduto), Inteiro(layout.fimProduto));
  const std::string lido = Trecho(codigo, Inteiro(layout.iniLido), Inteiro(layout.fimLido));
  const int64_t tamanho = static_cast<int64_t>(lido.size());
  const int64_t decimais = std::clamp<int64_t>(Inteiro(layout.decimais), 0, tamanho);
  previa.valorLido = lido.substr(0, static_cast<size_t>(tamanho - decimais)) + "," +
                     lido.substr(static_cast<size_t>(tamanho - decimais));
  return previa;
}

std::vector<std::string> ChavesInvalidas(const db::DataSet& lista, std::string_view campoChave,
                                         std::string_view campoCpf) {
  std::vector<std::string> chaves;
  std::set<std::string> vistas;
  for (size_t row = 0; row < lista.RowCount(); ++row) {
    if (TFuncoes::ValidaCPF_CNPJ(db::FormatValue(lista.Get(row, campoCpf)))) continue;
    const std::string chave = db::FormatValue(lista.Get(row, campoChave));
    if (vistas.insert(chave).second) chaves.push_back(chave);
  }
  return chaves;
}

std::vector<std::string> ChavesDuplicadas(const db::DataSet& lista, std::string_view campoChave,
                                          std::string_view campoCpf, bool comPrimeiro) {
  std::vector<std::string> chaves;
  std::set<std::string> juntadas;
  std::map<std::string, std::string> primeiro;  // value -> key of its first row
  const auto junta = [&](const std::string& chave) {
    if (juntadas.insert(chave).second) chaves.push_back(chave);
  };
  for (size_t row = 0; row < lista.RowCount(); ++row) {
    const std::string valor = db::FormatValue(lista.Get(row, campoCpf));
    const std::string chave = db::FormatValue(lista.Get(row, campoChave));
    const auto [it, novo] = primeiro.emplace(valor, chave);
    if (novo) continue;
    if (comPrimeiro) junta(it->second);
    junta(chave);
  }
  return chaves;
}

bool TemDuplicidade(const db::DataSet& lista, std::string_view campoCpf) {
  std::set<std::string> vistos;
  for (size_t row = 0; row < lista.RowCount(); ++row) {
    if (!vistos.insert(db::FormatValue(lista.Get(row, campoCpf))).second) return true;
  }
  return false;
}

std::optional<ErroMargem> ValidaMargens(double final, double minimo, double especial, double atacado) {
  if (minimo > final || especial > final || atacado > final) {
    return ErroMargem{"O Percentual da Margem de Lucro PREÇO FINAL não pode ser menor que a Margem de Lucro do "
                      "Preço Mínimo, Preço Especial e Preço de Atacado!",
                      CampoMargem::kFinal};
  }
  if (especial > minimo || atacado > minimo) {
    return ErroMargem{"O Percentual da Margem de Lucro PREÇO MÍNIMO não pode ser menor que a Margem de Lucro do "
                      "Preço Especial e Preço de Atacado!",
                      CampoMargem::kMinimo};
  }
  if (atacado > especial) {
    return ErroMargem{"O Percentual da Margem de Lucro PREÇO ESPECIAL não pode ser menor que a Margem de Lucro do "
                      "Preço de Atacado!",
                      CampoMargem::kEspecial};
  }
  return std::nullopt;
}

}  // namespace packages::configuracoes
