/*
 * Decides which payment forms and banks a payment row may take and copies the accepted lookup row
 * into dm_.cdsAcertos. Picking goes through a search window and typing through a code, but both
 * paths end in DefineForma or DefineBanco, which write the row found or clear the columns. The
 * forms list keeps the filter of the last GeraFiltro_TpPgto call, so EscolheForma, FormaDigitada
 * and DescricaoForma each set it again before they search. Both lists are opened on first use and
 * then reused.
 */
#include "packages/serviceorders/formas_pagamento_os.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::serviceorders {

namespace db = platform::db;
using db::DataSet;
using db::Value;

namespace {

constexpr char kSqlFormas[] =
    "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR FROM GENERICA"
    " WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 6 ORDER BY GENE_DESCR";
// GENE_PAR1 is selected here and not in the forms query because BancoDigitado searches by it and
// DefineBanco copies it to COD_BANCO.
constexpr char kSqlBancos[] =
    "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1 FROM GENERICA"
    " WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 512 ORDER BY GENE_DESCR";

// A code of digits only (blanks around ignored); nullopt otherwise.
std::optional<int64_t> Codigo(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
  // Eighteen digits stay below the int64_t limit of about 9.2e18, so a longer text is refused
  // before it could overflow. A blank text ends here too.
  if (texto.empty() || texto.size() > 18) return std::nullopt;
  int64_t n = 0;
  auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
  // from_chars stops at the first character that is not a digit, so the end has to be checked: "5
  // OR 1=1" yields 5, stops at the blank and is refused. It also accepts a leading minus, hence
  // the test for negative values.
  if (ec != std::errc() || fim != texto.data() + texto.size() || n < 0) return std::nullopt;
  return n;
}

// The ids of a list such as " 1, 5" (BuscaFrmPagamento's answer).
std::set<int64_t> Ids(const std::string& lista) {
  std::set<int64_t> ids;
  size_t inicio = 0;
  // For " 1, 5" the pieces are " 1" (0 to 2) and " 5" (3 to 5), then inicio becomes 6 and passes
  // the size of 5. Pieces that are not codes are skipped, so an empty list gives an empty set.
  while (inicio <= lista.size()) {
    size_t fim = lista.find(',', inicio);
    if (fim == std::string::npos) fim = lista.size();
    if (auto id = Codigo(std::string_view(lista).substr(inicio, fim - inicio))) ids.insert(*id);
    inicio = fim + 1;
  }
  return ids;
}

}  // namespace

// Neither list is opened here; only the query texts and column titles are set. dm is kept by
// reference and must outlive this object.
FormasPagamentoOS::FormasPagamentoOS(TdmOs_Simplificada& dm)
    : cdsPesq_TPag("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsPesq_Banco("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      dm_(dm),
      f_(dm.Funcoes()) {
  cdsPesq_TPag.SetCommandText(kSqlFormas);
  cdsPesq_Banco.SetCommandText(kSqlBancos);
  cdsPesq_TPag.SetFieldDisplays({{"GENE_ID", "Código"}, {"GENE_DESCR", "Forma de Pagamento"}});
  cdsPesq_Banco.SetFieldDisplays({{"GENE_ID", "Código"}, {"GENE_DESCR", "Banco"}});
}

// Runs the list's query in a transaction of its own. Callers test IsOpen first, so a list already
// loaded is not read again.
void FormasPagamentoOS::Abre(DataSet& lista) {
  f_.EmTransacao([&](db::Transaction& t) { lista.Open(t); });
}

void FormasPagamentoOS::GeraFiltro_TpPgto(int tipo) {
  if (!cdsPesq_TPag.IsOpen()) Abre(cdsPesq_TPag);
  // Any kind other than 2 and 3 lifts the filter, which also undoes the one left by an earlier
  // cheque or other payment.
  if (tipo != 2 && tipo != 3) {
    cdsPesq_TPag.SetFilter({});
    return;
  }
  std::set<int64_t> permitidas;
  // Any setting but "0", even an empty one, takes the list from BuscaFrmPagamento; the fixed lists
  // serve "0" alone.
  if (dm_.Conf("CFOS_USAR_CENTRAL_IMPRESSA") != "0") {
    permitidas = Ids(dm_.BuscaFrmPagamento(tipo));
  } else if (tipo == 2) {
    // CodigoAceito holds the same two cheque codes for typed input, so a change here has to be
    // made there as well.
    permitidas = {2, 10};
  } else {
    permitidas = {3, 4, 5, 6, 7, 8, 9, 12};
  }
  // The set is captured by value because the list keeps the filter after this method has returned.
  // An empty set hides every row, and so does a null id its own row.
  cdsPesq_TPag.SetFilter([permitidas](const db::FieldLookup& campo) {
    const Value* id = campo("GENE_ID");
    return id != nullptr && !id->IsNull() && permitidas.count(TdmOs_Simplificada::Inteiro(*id)) > 0;
  });
}

// Checks a typed code against the closing mode before the list is searched. Under "1" the company
// must have the form enabled and the kind must not exclude it; under "0" only the fixed rules
// count.
bool FormasPagamentoOS::CodigoAceito(int tipo, int64_t codigo) {
  const std::string central = dm_.Conf("CFOS_USAR_CENTRAL_IMPRESSA");
  // True when the code is not among the ones listed, so the lists passed in are exclusions.
  auto fora = [codigo](std::initializer_list<int64_t> recusadas) {
    return std::find(recusadas.begin(), recusadas.end(), codigo) == recusadas.end();
  };
  if (central == "1") {
    bool habilitada = false;
    f_.EmTransacao([&](db::Transaction& t) {
      db::Statement s(t,
                      "SELECT 1 FROM CONF_SISTEMA_PAGTO WHERE CSPG_EMPR_ID = :EMPR AND CSPG_GENE_ID_TP_PAGTO = :ID");
      s.Set("EMPR", f_.Emp_ID());
      s.Set("ID", codigo);
      s.Execute();
      habilitada = s.Fetch();
    });
    // Being enabled is necessary but not enough: form 5 enabled for the company is still refused
    // for a cheque by the next line.
    if (!habilitada) return false;
    if (tipo == 2) return fora({4, 3, 1, 5});
    if (tipo == 3) return fora({10, 2, 1});
    return true;
  }
  if (central == "0") {
    if (tipo == 2) return codigo == 2 || codigo == 10;
    if (tipo == 3) return fora({2, 10, 1});
  }
  // Reached with a setting other than "0" and "1", or with "0" and a kind other than 2 and 3: no
  // code is refused here.
  return true;
}

void FormasPagamentoOS::DefineForma(size_t linha, const std::optional<size_t>& escolhida) {
  DataSet& a = dm_.cdsAcertos;
  // The writes below go to the row index that Edit returns, not to linha.
  const size_t l = a.Edit(linha);
  const DataSet& lista = cdsPesq_TPag;
  // With nothing chosen each column gets a null Value, so one block of writes serves both setting
  // and clearing, and no key of an earlier form stays behind.
  auto coluna = [&](const char* campo) { return escolhida ? lista.Get(*escolhida, campo) : Value(); };
  a.Set(l, "ACER_GENE_EMPR_ID_TIPO_PGTO", coluna("GENE_EMPR_ID"));
  a.Set(l, "ACER_GENE_TGEN_ID_TIPO_PGTO", coluna("GENE_TGEN_ID"));
  a.Set(l, "ACER_GENE_ID_TIPO_PGTO", coluna("GENE_ID"));
  a.Set(l, "TIPO_PAGAMENTO", coluna("GENE_DESCR"));
}

// Works as DefineForma does, on the bank columns, with the typed bank code (GENE_PAR1) as an extra
// one.
void FormasPagamentoOS::DefineBanco(size_t linha, const std::optional<size_t>& escolhido) {
  DataSet& a = dm_.cdsAcertos;
  const size_t l = a.Edit(linha);
  const DataSet& lista = cdsPesq_Banco;
  auto coluna = [&](const char* campo) { return escolhido ? lista.Get(*escolhido, campo) : Value(); };
  a.Set(l, "ACER_GENE_EMPR_ID_BCO", coluna("GENE_EMPR_ID"));
  a.Set(l, "ACER_GENE_TGEN_ID_BCO", coluna("GENE_TGEN_ID"));
  a.Set(l, "ACER_GENE_ID_BCO", coluna("GENE_ID"));
  a.Set(l, "COD_BANCO", coluna("GENE_PAR1"));
  a.Set(l, "BANCO", coluna("GENE_DESCR"));
}

bool FormasPagamentoOS::EscolheForma(int tipo, size_t linha) {
  GeraFiltro_TpPgto(tipo);
  const std::string escolha = f_.Busca_Registro(cdsPesq_TPag, "GENE_EMPR_ID;GENE_TGEN_ID;GENE_ID;GENE_DESCR", "");
  std::optional<size_t> achada;
  // Column 3 is GENE_ID in the column list passed to the search. If it holds no code, achada stays
  // empty and the payment's form is cleared.
  if (auto id = Codigo(TFuncoes::Buscar_Coluna(escolha, 3))) achada = cdsPesq_TPag.Locate("GENE_ID", {Value(*id)});
  DefineForma(linha, achada);
  return achada.has_value();
}

bool FormasPagamentoOS::FormaDigitada(int tipo, size_t linha, const std::string& codigo) {
  const std::optional<int64_t> id = Codigo(codigo);
  if (!id || !CodigoAceito(tipo, *id)) {
    DefineForma(linha, std::nullopt);
    return false;
  }
  // Besides filtering, this opens the list, which Locate needs when this is the first lookup.
  GeraFiltro_TpPgto(tipo);
  const std::optional<size_t> achada = cdsPesq_TPag.Locate("GENE_ID", {Value(*id)});
  DefineForma(linha, achada);
  return achada.has_value();
}

std::string FormasPagamentoOS::DescricaoForma(int64_t id) {
  // Kind 1 lifts the filter so that any form can be described, and the list stays unfiltered until
  // the next call.
  GeraFiltro_TpPgto(1);
  const auto achada = cdsPesq_TPag.Locate("GENE_ID", {Value(id)});
  return achada ? TdmOs_Simplificada::Texto(cdsPesq_TPag.Get(*achada, "GENE_DESCR")) : std::string();
}

bool FormasPagamentoOS::EscolheBanco(size_t linha) {
  if (!cdsPesq_Banco.IsOpen()) Abre(cdsPesq_Banco);
  const std::string escolha =
      f_.Busca_Registro(cdsPesq_Banco, "GENE_EMPR_ID;GENE_TGEN_ID;GENE_ID;GENE_DESCR;GENE_PAR1", "");
  std::optional<size_t> achado;
  if (auto id = Codigo(TFuncoes::Buscar_Coluna(escolha, 3))) achado = cdsPesq_Banco.Locate("GENE_ID", {Value(*id)});
  DefineBanco(linha, achado);
  return achado.has_value();
}

bool FormasPagamentoOS::BancoDigitado(size_t linha, const std::string& codigo) {
  if (!cdsPesq_Banco.IsOpen()) Abre(cdsPesq_Banco);
  std::optional<size_t> achado;
  // The bank code is text ("001"): compared as typed, blanks around ignored.
  std::string_view digitado = codigo;
  while (!digitado.empty() && digitado.front() == ' ') digitado.remove_prefix(1);
  while (!digitado.empty() && digitado.back() == ' ') digitado.remove_suffix(1);
  // A blank code is not searched for; it goes straight to DefineBanco and clears the bank.
  if (!digitado.empty()) achado = cdsPesq_Banco.Locate("GENE_PAR1", {Value(std::string(digitado))});
  DefineBanco(linha, achado);
  return achado.has_value();
}

}  // namespace packages::serviceorders
