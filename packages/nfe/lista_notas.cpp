/*
 * Holds the rules behind a list of fiscal notes, as free functions that keep no state between
 * calls. A filter becomes SQL text plus named parameters; once rows are read, other functions pick
 * those to mark, order two values and give each situation its colour and its enabled buttons. The
 * entry functions form a pair: one writes "number - client" and the other reads the number back,
 * which the query builder relies on for the chosen notes.
 */
#include "packages/nfe/lista_notas.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/ascii_text.h"
#include "packages/nfe/dm_nfe.h"

namespace packages::nfe {

namespace {


}  // namespace

// The number is trimmed because NumeroDaEntrada accepts no blanks around it.
std::string EntradaListaNota(std::string_view numero, std::string_view cliente) {
  return platform::TrimSpaceCopy(numero) + " - " + std::string(cliente);
}

// Cuts at the first separator, so a client name may contain one too: "123 - A - B" gives 123.
std::optional<int64_t> NumeroDaEntrada(std::string_view entrada) {
  const auto separador = entrada.find(" - ");
  if (separador == std::string_view::npos) return std::nullopt;
  const std::string_view numero = entrada.substr(0, separador);
  int64_t valor = 0;
  const auto [fim, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), valor);
  // The whole part before the separator has to be a number: "12x - A" is refused, and so is a
  // value too large for 64 bits.
  if (erro != std::errc() || fim != numero.data() + numero.size() || numero.empty()) return std::nullopt;
  return valor;
}

// A stored -1 shows as empty text, just like null.
std::string TextoNumeroNota(const platform::db::Value& numero) {
  if (numero.IsNull()) return {};
  const std::string texto = platform::db::FormatValue(numero);
  return texto == "-1" ? std::string() : texto;
}

// The company condition is always there and the others are joined to it with AND. Dates travel as
// parameters; the ids, note numbers and situation written into the text come from integers, never
// from raw entry text.
ConsultaNotas MontaConsultaNotas(const FiltroNotas& filtro, int32_t empresa) {
  ConsultaNotas c;
  c.sql = std::string(ColunasListaNotas()) + "WHERE N.NTFI_EMPR_ID = :EMPR\n";
  c.params.emplace_back("EMPR", empresa);
  // Drops the time of day from the given date, so both bounds cover whole days. An absent date
  // adds neither a condition nor a parameter.
  const auto limite = [&](const std::optional<platform::TDateTime>& data, const char* coluna, const char* op,
                          const char* nome, bool fimDoDia) {
    if (!data) return;
    const platform::TDateTime dia = std::floor(*data);
    // The last second of the day, as "23:59:59" bounds it.
    const platform::TDateTime valor = fimDoDia ? dia + (86399.0 / 86400.0) : dia;
    c.sql += std::string("  AND N.") + coluna + " " + op + " :" + nome + "\n";
    c.params.emplace_back(nome, platform::db::Timestamp{valor});
  };
  limite(filtro.cadastroIni, "NTFI_DTA_CADASTRO", ">=", "CAD_INI", false);
  limite(filtro.cadastroFim, "NTFI_DTA_CADASTRO", "<=", "CAD_FIM", true);
  limite(filtro.emissaoIni, "NTFI_DTA_EMISSAO", ">=", "EMI_INI", false);
  limite(filtro.emissaoFim, "NTFI_DTA_EMISSAO", "<=", "EMI_FIM", true);
  limite(filtro.saidaIni, "NTFI_DTA_SAIDA", ">=", "SAI_INI", false);
  limite(filtro.saidaFim, "NTFI_DTA_SAIDA", "<=", "SAI_FIM", true);
  std::string numeros;
  for (const std::string& entrada : filtro.listaNotas) {
    if (auto n = NumeroDaEntrada(entrada)) numeros += (numeros.empty() ? "" : ",") + std::to_string(*n);
  }
  // Ids take precedence: when there are any, the chosen entries are ignored. For 2500 ids this
  // builds three lists of 1000, 1000 and 500.
  if (!filtro.ids.empty()) {
    // The database takes at most 1500 values in one IN list.
    constexpr size_t kPorLista = 1000;
    std::string listas;
    for (size_t i = 0; i < filtro.ids.size(); i += kPorLista) {
      std::string valores;
      for (size_t j = i; j < std::min(filtro.ids.size(), i + kPorLista); ++j) {
        valores += (valores.empty() ? "" : ",") + std::to_string(filtro.ids[j]);
      }
      listas += std::string(listas.empty() ? "" : " OR ") + "N.NTFI_ID IN (" + valores + ")";
    }
    // The parentheses are needed: AND binds tighter than OR, so without them the second list would
    // escape the company condition.
    c.sql += "  AND (" + listas + ")\n";
  } else if (!filtro.listaNotas.empty()) {
    // Entries that are no number select nothing rather than everything.
    c.sql += "  AND N.NTFI_NUMERO_NOTA IN (" + (numeros.empty() ? std::string("NULL") : numeros) + ")\n";
  }
  // A situation outside 0 to 6 means no filter on it.
  if (filtro.situacao >= 0 && filtro.situacao <= 6) {
    c.sql += "  AND N.NTFI_SITUACAO_NFE = " + std::to_string(filtro.situacao) + "\n";
  }
  c.sql += "ORDER BY N.NTFI_ID";
  return c;
}

// Looks only at rows fetched so far, starting at `primeira`, so a caller can go on from where an
// earlier call stopped while rows still arrive.
std::vector<size_t> NotasAMarcar(const platform::db::DataSet& notas, size_t primeira) {
  std::vector<size_t> marcadas;
  if (!notas.IsOpen()) return marcadas;
  const size_t lidas = notas.RowsFetched();
  // A lone note is marked whatever its situation, but only once fetching has ended, since until
  // then more rows may follow.
  if (!notas.Fetching() && lidas == 1) {
    if (primeira == 0) marcadas.push_back(0);
    return marcadas;
  }
  const size_t situacao = notas.FieldIndex("NTFI_SITUACAO_NFE");
  for (size_t r = primeira; r < lidas; ++r) {
    const auto& v = notas.GetAt(r, situacao);
    if (!v.IsNull() && v.AsInteger() == 0) marcadas.push_back(r);
  }
  return marcadas;
}

// A strict order, as sorting requires: nulls come first, and two nulls are equal, so neither
// precedes the other.
bool VemAntes(const platform::db::Value& a, const platform::db::Value& b) {
  using Kind = platform::db::Value::Kind;
  if (a.IsNull() || b.IsNull()) return a.IsNull() && !b.IsNull();
  const auto numero = [](const platform::db::Value& v) {
    switch (v.GetKind()) {
      case Kind::kInteger: return static_cast<double>(v.AsInteger());
      case Kind::kDecimal: return v.AsDecimal().ToDouble();
      default: return v.AsDouble();
    }
  };
  const auto ehNumero = [](Kind k) { return k == Kind::kInteger || k == Kind::kDecimal || k == Kind::kDouble; };
  // Integers are compared as they are, because a double cannot tell neighbouring values apart
  // above 2^53. Only mixed numeric kinds go through double.
  if (a.GetKind() == Kind::kInteger && b.GetKind() == Kind::kInteger) return a.AsInteger() < b.AsInteger();
  if (a.GetKind() == Kind::kDecimal && b.GetKind() == Kind::kDecimal) return a.AsDecimal() < b.AsDecimal();
  if (ehNumero(a.GetKind()) && ehNumero(b.GetKind())) return numero(a) < numero(b);
  if (a.GetKind() == Kind::kTimestamp && b.GetKind() == Kind::kTimestamp) {
    return a.AsTimestamp().value < b.AsTimestamp().value;
  }
  // Other kinds or mixtures are compared by their displayed text.
  return platform::db::FormatValue(a) < platform::db::FormatValue(b);
}

// Starts from the buttons passed in: `ferramentas` keeps its value except in situation 6, which
// turns it on. Situation 4 and unknown ones leave the four note buttons off.
BotoesNfe HabilitaBotoes(int situacao, bool certificadoVencido, BotoesNfe b) {
  b.enviar = b.cancelar = b.excluir = b.imprimir = false;
  switch (situacao) {
    case 0: case 1: case 2: case 5:
      b.enviar = b.excluir = true;
      break;
    case 3:
      b.cancelar = b.imprimir = true;
      break;
    case 6:
      b.enviar = b.ferramentas = b.imprimir = true;
      break;
    default:
      break;
  }
  return AplicaCertificado(certificadoVencido, b);
}

// Printing and `ferramentas` are untouched by an expired certificate. A valid one does not turn
// sending, cancelling or deleting back on, so HabilitaBotoes has to run again for that.
BotoesNfe AplicaCertificado(bool certificadoVencido, BotoesNfe b) {
  if (certificadoVencido) {
    b.enviar = b.cancelar = b.excluir = false;
    b.status = b.consulta = b.inutilizacao = false;
  } else {
    b.status = b.consulta = b.inutilizacao = true;
  }
  return b;
}

std::optional<uint32_t> CorSituacaoBgr(int situacao) {
  switch (situacao) {
    case 0: return 11005865u;
    case 1: return 16777136u;
    case 2: return 16765606u;
    case 3: return 16748834u;
    case 4: return 6579455u;
    case 5: return 12058623u;
    case 6: return 16744576u;
    default: return std::nullopt;
  }
}

// Red sits in the lowest byte: 11005865, the colour of situation 0, gives red 169, green 239 and
// blue 167.
Rgb BgrParaRgb(uint32_t bgr) {
  return Rgb{static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF)};
}

}  // namespace packages::nfe
