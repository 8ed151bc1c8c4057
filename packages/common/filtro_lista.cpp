#include "packages/common/filtro_lista.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/core/date_time.h"
#include "platform/db/decimal.h"

namespace packages {

namespace {

namespace db = platform::db;

// The typed value as the column's kind, for =, <>, >= and <=.
db::Value ValorDoTipo(const db::ColumnType& tipo, const std::string& texto, const std::string& campo) {
  // "O valor "abc" do filtro em Aliquota FCP não é um número."
  const auto recusa = [&](const char* oque) {
    return std::invalid_argument("O valor \"" + texto + "\" do filtro em " + campo + " não é " + oque + ".");
  };
  switch (tipo.kind) {
    case db::Value::Kind::kInteger: {
      int64_t n = 0;
      const auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
      if (ec != std::errc() || fim != texto.data() + texto.size()) throw recusa("um número inteiro");
      return db::Value(n);
    }
    case db::Value::Kind::kDecimal:
    case db::Value::Kind::kDouble: {
      // "1.234,56" as the staff types it: points group, the comma is decimal.
      std::string limpo;
      for (char c : texto) {
        if (c != '.' || texto.find(',') == std::string::npos) limpo += c;
      }
      const auto d = db::Decimal::Parse(limpo);
      if (!d) throw recusa("um número");
      if (tipo.kind == db::Value::Kind::kDouble) return db::Value(d->ToDouble());
      return db::Value(*d);
    }
    case db::Value::Kind::kTimestamp: {
      const auto quando = platform::ParseDateTime(texto);
      if (!quando) throw recusa("uma data (dd/mm/aaaa)");
      return db::Value(db::Timestamp{*quando});
    }
    default:
      return db::Value(texto);
  }
}

// The filter dialog's values are at most kMaxValorFiltro bytes long (a
// UTF-8 VARCHAR holds at most 8191 characters).
constexpr size_t kMaxValorFiltro = 4000;

// A text parameter as wide as the typed value: compared with a narrow
// column (a CHAR(1) flag) the database would take the column's width for it
// and refuse a longer value instead of finding nothing.
std::string ParametroTexto(const std::string& parametro, const std::string& valor) {
  return "CAST(:" + parametro + " AS VARCHAR(" + std::to_string(std::clamp<size_t>(valor.size(), 1, kMaxValorFiltro)) + "))";
}

}  // namespace

std::string_view NomeOperador(OperadorFiltro operador) {
  switch (operador) {
    case OperadorFiltro::kContem: return "contém";
    case OperadorFiltro::kComecaCom: return "começa com";
    case OperadorFiltro::kIgual: return "igual a";
    case OperadorFiltro::kDiferente: return "diferente de";
    case OperadorFiltro::kMaiorOuIgual: return "maior ou igual a";
    case OperadorFiltro::kMenorOuIgual: return "menor ou igual a";
  }
  return "contém";
}

ConsultaFiltrada FiltraConsulta(std::string_view consulta, const db::Params& params,
                                const std::vector<CondicaoFiltro>& condicoes, const db::DataSet& lista) {
  ConsultaFiltrada r;
  r.params = params;
  if (condicoes.empty()) {
    r.sql = std::string(consulta);
    return r;
  }
  r.sql = "SELECT * FROM (\n" + std::string(consulta) + "\n) FILTRO\nWHERE ";
  for (size_t i = 0; i < condicoes.size(); ++i) {
    const CondicaoFiltro& c = condicoes[i];
    // The name is the data set's own (a plain identifier), never what was typed.
    size_t indice = 0;
    try {
      indice = lista.FieldIndex(c.campo);
    } catch (const std::exception&) {
      throw std::invalid_argument("O campo " + c.campo + " não está nesta lista.");
    }
    const std::string coluna = "FILTRO." + lista.FieldName(indice);
    const db::ColumnType& tipo = lista.FieldType(indice);
    const std::string parametro = "FILTRO_" + std::to_string(i + 1);
    const bool texto = tipo.kind == db::Value::Kind::kText || tipo.kind == db::Value::Kind::kNull;
    // Text searches read any column as text (a code, a date as stored).
    const std::string comoTexto = texto ? coluna : "CAST(" + coluna + " AS VARCHAR(40))";
    if (i > 0) r.sql += "\n  AND ";
    switch (c.operador) {
      case OperadorFiltro::kContem:
        r.sql += comoTexto + " CONTAINING " + ParametroTexto(parametro, c.valor);
        r.params.emplace_back(parametro, db::Value(c.valor));
        break;
      case OperadorFiltro::kComecaCom:
        r.sql += comoTexto + " STARTING WITH " + ParametroTexto(parametro, c.valor);
        r.params.emplace_back(parametro, db::Value(c.valor));
        break;
      case OperadorFiltro::kIgual:
      case OperadorFiltro::kDiferente:
      case OperadorFiltro::kMaiorOuIgual:
      case OperadorFiltro::kMenorOuIgual: {
        const char* op = c.operador == OperadorFiltro::kIgual       ? " = "
                         : c.operador == OperadorFiltro::kDiferente ? " <> "
                         : c.operador == OperadorFiltro::kMaiorOuIgual ? " >= "
                                                                       : " <= ";
        r.sql += coluna + op + (texto ? ParametroTexto(parametro, c.valor) : ":" + parametro);
        r.params.emplace_back(parametro, ValorDoTipo(tipo, c.valor, c.titulo.empty() ? c.campo : c.titulo));
        break;
      }
    }
  }
  return r;
}

}  // namespace packages
