/*
 * Checks and converts configuration values that the caller hands in: alert codes, a scale-code
 * preview, repeated or invalid CPF/CNPJ entries, the order of price percentages, and the size of
 * messages. Nothing here opens a query or keeps state between calls; the one static is a constant
 * table. Text that cannot be read as a number becomes 0 or null, and a broken price rule comes
 * back as a message plus the field to correct.
 */
#include "packages/configuracoes/regras_conf.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "packages/common/funcoes.h"

namespace packages::configuracoes {

namespace db = platform::db;

// A code's position is the index of its flag in the bool arrays, in both directions. Reordering
// the list changes which flag a caller's index means, while stored texts, which hold the codes,
// still parse.
const std::array<const char*, kAlertas>& CodigosAlerta() {
  static const std::array<const char*, kAlertas> codigos = {"-15", "-10", "-07", "-05", "-02", "02",
                                                           "05",  "07",  "10",  "15",  "00",  "PAGO"};
  return codigos;
}

// Each marked code is followed by ";", the last one too: flags 1 and 5 give "-10;02;", and no flag
// gives an empty text.
std::string AlertaToString(const std::array<bool, kAlertas>& marcados) {
  std::string texto;
  for (size_t i = 0; i < kAlertas; ++i) {
    if (marcados[i]) texto += std::string(CodigosAlerta()[i]) + ";";
  }
  return texto;
}

// Reverses AlertaToString. Items must match exactly, so "-7" does not mark "-07"; unknown and
// empty items are ignored, and a repeated one marks the same flag again.
std::array<bool, kAlertas> StringToAlerta(std::string_view texto) {
  std::array<bool, kAlertas> marcados{};
  size_t inicio = 0;
  while (inicio <= texto.size()) {
    // With no ";" left, find returns the largest size_t and min turns it into the end of the text,
    // so a last code without its ";" still counts.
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
    // stoll stops at the first character it cannot use, so "12a" is caught by the length check and
    // gives 0. Empty text and numbers too large throw, and end as 0 below.
    return usado == t.size() ? v : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

// The characters of a UTF-8 text, each as its bytes: a scale code's
// positions count characters, so an accented one takes one place.
std::vector<std::string_view> Caracteres(std::string_view texto) {
  // The entries are views into `texto`, whose buffer must outlive them.
  std::vector<std::string_view> caracteres;
  size_t i = 0;
  while (i < texto.size()) {
    size_t fim = i + 1;
    while (fim < texto.size() && (static_cast<unsigned char>(texto[fim]) & 0xC0) == 0x80) ++fim;
    caracteres.push_back(texto.substr(i, fim - i));
    i = fim;
  }
  return caracteres;
}

// Characters `ini`..`fim` (1-based, inclusive) of `texto`, clipped to it.
std::string Trecho(const std::vector<std::string_view>& texto, int64_t ini, int64_t fim) {
  // Clipping both ends first keeps i - 1 a valid index. A start of 0, as from an edit that is no
  // number, means the first character; an end before the start gives an empty text.
  if (ini < 1) ini = 1;
  if (fim > static_cast<int64_t>(texto.size())) fim = static_cast<int64_t>(texto.size());
  std::string trecho;
  for (int64_t i = ini; i <= fim; ++i) trecho += texto[static_cast<size_t>(i - 1)];
  return trecho;
}

}  // namespace

// With prefix "2", total 13, product 2 to 6, value 8 to 12 and 2 decimals, "2001230004567" gives
// product "00123" and value "004,56". A code still too short gives an empty preview, whereas a
// wrong prefix gives nullopt, so callers can tell the two apart.
std::optional<PreviaBalanca> PreviaCodigoBalanca(const LayoutBalanca& layout, std::string_view codigo) {
  const int64_t total = Inteiro(layout.tamanhoTotal);
  const std::vector<std::string_view> caracteres = Caracteres(codigo);
  if (static_cast<int64_t>(caracteres.size()) < total) return PreviaBalanca{};
  if (codigo.substr(0, std::min(codigo.size(), layout.digitosIniciais.size())) != layout.digitosIniciais) {
    return std::nullopt;
  }
  PreviaBalanca previa;
  previa.produto = Trecho(caracteres, Inteiro(layout.iniProduto), Inteiro(layout.fimProduto));
  // Kept in a named variable because `lido` holds views into it.
  const std::string valor = Trecho(caracteres, Inteiro(layout.iniLido), Inteiro(layout.fimLido));
  const std::vector<std::string_view> lido = Caracteres(valor);
  const int64_t tamanho = static_cast<int64_t>(lido.size());
  // The clamp keeps the comma inside the value: with 5 characters, a setting of 9 decimals counts
  // as 5 and puts the comma first.
  const int64_t decimais = std::clamp<int64_t>(Inteiro(layout.decimais), 0, tamanho);
  previa.valorLido = Trecho(lido, 1, tamanho - decimais) + "," + Trecho(lido, tamanho - decimais + 1, tamanho);
  return previa;
}

// Keys come in row order, each once, even when several of its rows fail the check.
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

// For rows A=1, B=2, C=1, D=1 the result is C, D, or A, C, D with `comPrimeiro`. Values are
// compared as formatted text, so the same number with and without punctuation counts as two.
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
    // emplace leaves an existing entry alone, so `it` still names the first row's key when a later
    // row repeats the value.
    const auto [it, novo] = primeiro.emplace(valor, chave);
    if (novo) continue;
    if (comPrimeiro) junta(it->second);
    junta(chave);
  }
  return chaves;
}

// Stops at the first repeat. Equal texts count whatever they hold, so two empty ones are a repeat
// too.
bool TemDuplicidade(const db::DataSet& lista, std::string_view campoCpf) {
  std::set<std::string> vistos;
  for (size_t row = 0; row < lista.RowCount(); ++row) {
    if (!vistos.insert(db::FormatValue(lista.Get(row, campoCpf))).second) return true;
  }
  return false;
}

// Requires final >= minimo >= especial >= atacado, equality allowed. Checking from the top returns
// the highest field at fault: 30, 20, 25, 10 passes the first test and fails on kMinimo, because
// 25 exceeds 20.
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

// The order is the reverse of ValidaMargens: final <= minimo <= especial <= atacado. So 0, 5, 10,
// 15 passes, and 0, 10, 5, 15 fails on kMinimo.
std::optional<ErroMargem> ValidaPercentuaisOmie(double final, double minimo, double especial, double atacado) {
  if (final > minimo || final > especial || final > atacado) {
    return ErroMargem{"O Percentual de Desconto/Acréscimo do PREÇO FINAL não pode ser maior que o Preço Mínimo, Preço "
                      "Especial e Preço de Atacado!",
                      CampoMargem::kFinal};
  }
  if (minimo > especial || minimo > atacado) {
    return ErroMargem{"O Percentual de Desconto/Acréscimo do PREÇO MÍNIMO não pode ser maior que o Preço Especial e "
                      "Preço de Atacado!",
                      CampoMargem::kMinimo};
  }
  if (especial > atacado) {
    return ErroMargem{"O Percentual de Desconto/Acréscimo do PREÇO ESPECIAL não pode ser maior que o Preço de Atacado!",
                      CampoMargem::kEspecial};
  }
  return std::nullopt;
}

// ---- Messages ----------------------------------------------------------------------------

size_t LinhasDaMensagem(std::string_view texto) {
  if (texto.empty()) return 0;
  size_t linhas = 1;
  for (size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] != '\r' && texto[i] != '\n') continue;
    // Skipping the LF makes CR LF one break, and lets the next test look past the pair: a break
    // that ends the text opens no new line, so "a", CR LF, "b", CR LF counts 2.
    if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    if (i + 1 < texto.size()) ++linhas;
  }
  return linhas;
}

// A null limit means no limit. A limit of 0, or one whose text is no number, admits only an empty
// message.
bool CabeNoLimite(size_t linhas, const platform::db::Value& limite) {
  if (limite.IsNull()) return true;
  return static_cast<double>(linhas) <= ValorNumerico(limite);
}

// ---- Values ------------------------------------------------------------------------------

double ValorNumerico(const platform::db::Value& v) {
  using K = platform::db::Value::Kind;
  switch (v.GetKind()) {
    case K::kNull: return 0;
    case K::kInteger: return static_cast<double>(v.AsInteger());
    case K::kDecimal: return v.AsDecimal().ToDouble();
    case K::kDouble: return v.AsDouble();
    default: break;
  }
  const std::string texto = platform::db::FormatValue(v);
  try {
    size_t fim = 0;
    const double d = std::stod(texto, &fim);
    // The whole text must be a number: "12 kg" gives 0, not 12.
    return fim == texto.size() ? d : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

bool ApenasDigitos(std::string_view texto) {
  return !texto.empty() && std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

platform::db::Value InteiroOuNulo(std::string_view texto) {
  // Eighteen digits still fit a 64-bit integer; anything longer is no code.
  if (!ApenasDigitos(texto) || texto.size() > 18) return {};
  // Cannot throw, as only 1 to 18 plain digits get this far. Leading zeros count towards the 18
  // and are then lost: "007" becomes 7.
  return platform::db::Value(static_cast<int64_t>(std::stoll(std::string(texto))));
}

// Only a zero-length text becomes null; a single space is kept as text.
platform::db::Value TextoOuNulo(std::string_view texto) {
  if (texto.empty()) return {};
  return platform::db::Value(std::string(texto));
}

}  // namespace packages::configuracoes
