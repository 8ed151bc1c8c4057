/*
 * Turns a typed code into a search and the search result into field values of the edited row.
 * SaiCodigoEstado shows the whole path: BuscaPorCodigo validates the code and runs the search,
 * ValoresEscolhidos recovers the separate values from the joined result, and PreencheCampos stores
 * them. A refused code yields an empty result, and that becomes an empty list which clears the
 * destinations, so no step needs an error path of its own.
 */
#include "packages/registers/common/busca_codigo.h"

#include <charconv>
#include <limits>

#include "platform/core/ascii_text.h"
#include "platform/db/value.h"

namespace packages::registers {

namespace db = platform::db;

// The result is a view into the caller's text and must not outlive it.
std::string_view SemBrancos(std::string_view texto) {
  constexpr std::string_view kBrancos = " \t\r\n";
  while (!texto.empty() && kBrancos.find(texto.front()) != std::string_view::npos) texto.remove_prefix(1);
  while (!texto.empty() && kBrancos.find(texto.back()) != std::string_view::npos) texto.remove_suffix(1);
  return texto;
}

std::optional<int32_t> CodigoInteiro(std::string_view texto) {
  texto = SemBrancos(texto);
  // Ten characters is the length of 2147483647, and ten digits cannot overflow the 64-bit sum
  // below. "2147483648" passes here and is refused by the range test after the loop; leading zeros
  // count towards the length.
  if (texto.empty() || texto.size() > 10) return std::nullopt;
  int64_t valor = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return std::nullopt;
    valor = valor * 10 + (c - '0');
  }
  if (valor > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(valor);
}

// For example, D'OESTE becomes 'D''OESTE', so the quote does not end the literal early.
std::string LiteralTexto(std::string_view texto) {
  std::string literal = "'";
  for (char c : texto) {
    literal += c;
    if (c == '\'') literal += '\'';
  }
  literal += '\'';
  return literal;
}

std::vector<std::string> ValoresBusca(std::string_view resultado) {
  std::vector<std::string> valores;
  if (resultado.empty()) return valores;
  size_t inicio = 0;
  while (inicio < resultado.size()) {
    size_t fim = resultado.find(';', inicio);
    // The last value may lack its separator: "a;b" and "a;b;" both give two values, while "a;;c;"
    // keeps the empty one in the middle.
    if (fim == std::string_view::npos) fim = resultado.size();
    valores.emplace_back(resultado.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  return valores;
}

db::Value ValorDoCampo(const db::DataSet& dataSet, std::string_view campo, std::string_view texto) {
  if (texto.empty()) return {};
  const db::ColumnType& tipo = dataSet.FieldType(dataSet.FieldIndex(campo));
  switch (tipo.kind) {
    case db::Value::Kind::kInteger: {
      int64_t valor = 0;
      const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
      // from_chars stops at the first character it cannot use, so "12a" would read as 12;
      // requiring the end of the text turns it into null instead.
      if (erro != std::errc() || fim != texto.data() + texto.size()) return {};
      return db::Value(valor);
    }
    case db::Value::Kind::kDouble:
    case db::Value::Kind::kDecimal:
      return db::Value(TFuncoes::ConverteStrToFloat(texto));
    default:
      return db::Value(std::string(texto));
  }
}

double Numero(const db::Value& valor) {
  switch (valor.GetKind()) {
    case db::Value::Kind::kInteger:
      return static_cast<double>(valor.AsInteger());
    case db::Value::Kind::kDecimal:
      return valor.AsDecimal().ToDouble();
    case db::Value::Kind::kDouble:
      return valor.AsDouble();
    default:
      return 0.0;
  }
}

// Rebuilds the joined text from each candidate row and takes the row that reproduces the result
// exactly. With code 7 and description "A; B" the result is "7;A; B;", which a plain split would
// break into three values instead of two.
std::vector<std::string> ValoresEscolhidos(const db::DataSet& origem, std::string_view campos,
                                           std::string_view resultado) {
  if (resultado.empty()) return {};
  std::vector<size_t> indices;
  if (origem.IsOpen()) {
    for (const std::string& campo : ValoresBusca(campos)) {
      const std::string_view nome = SemBrancos(campo);
      if (nome.empty()) continue;
      std::optional<size_t> indice;
      for (size_t i = 0; i < origem.FieldCount() && !indice; ++i) {
        if (platform::EqualsIgnoreCase(origem.FieldName(i), nome)) indice = i;
      }
      // With one field unknown the rebuilt text could not line up with the result, so the plain
      // split is used.
      if (!indice) return ValoresBusca(resultado);
      indices.push_back(*indice);
    }
  }
  if (indices.empty()) return ValoresBusca(resultado);
  // The first value is the row's code, which holds no ";".
  const std::string_view codigo = resultado.substr(0, resultado.find(';'));
  for (size_t linha = 0; linha < origem.RowCount(); ++linha) {
    // The code is compared first to skip rows cheaply. If several rows share it, the search goes
    // on until the whole text matches.
    if (db::FormatValue(origem.GetAt(linha, indices.front())) != codigo) continue;
    std::vector<std::string> valores;
    std::string juntos;
    for (size_t i : indices) {
      valores.push_back(db::FormatValue(origem.GetAt(linha, i)));
      juntos += valores.back() + ';';
    }
    if (juntos == resultado) return valores;
  }
  return ValoresBusca(resultado);
}

// Walks the destinations, not the values: surplus values are ignored, and a destination without a
// value is set to null so that no old description stays beside a new code.
bool PreencheCampos(db::DataSet& dataSet, size_t linha, const std::vector<std::string>& destinos,
                    const std::vector<std::string>& valores) {
  for (size_t i = 0; i < destinos.size(); ++i) {
    const std::string_view texto = i < valores.size() ? std::string_view(valores[i]) : std::string_view();
    dataSet.Set(linha, destinos[i], ValorDoCampo(dataSet, destinos[i], texto));
  }
  return !valores.empty();
}

// The condition receives the parsed integer, not the typed text, so " 007 " searches for 7. The
// format must contain "{}", or replace throws std::out_of_range; only the first one is filled in.
std::string BuscaPorCodigo(TFuncoes& funcoes, db::DataSet& origem, std::string_view campos,
                           std::string_view formato, std::string_view texto) {
  const std::optional<int32_t> codigo = CodigoInteiro(texto);
  if (!codigo) return {};
  std::string condicao(formato);
  const size_t marca = condicao.find("{}");
  condicao.replace(marca, 2, std::to_string(*codigo));
  return funcoes.Busca_Registro(origem, campos, condicao);
}

bool SaiCodigoEstado(TFuncoes& funcoes, db::DataSet& estados, std::string_view campos, db::DataSet& dataSet,
                     size_t linha, const std::vector<std::string>& destinos, std::string_view texto) {
  const std::string resultado =
      texto.empty() ? std::string() : BuscaPorCodigo(funcoes, estados, campos, "(GENE_ID = {})", texto);
  return PreencheCampos(dataSet, linha, destinos, ValoresEscolhidos(estados, campos, resultado));
}

}  // namespace packages::registers
