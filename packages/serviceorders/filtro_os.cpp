/*
 * Builds and runs the query behind the list of service orders. kSqlLista ends in a WHERE on the
 * company, and FiltrarOS_SQL appends one AND condition for each filter given. Values are bound in
 * params under the name used in the text, except the phase types, which LeFases first turns into
 * integers. Filters combine, and one that cannot be read adds a condition no row meets. After
 * ORDER BY the statement opens cdsOs_Simplificada in a transaction, and PrepararControle runs once
 * the list is loaded.
 */
#include "packages/serviceorders/filtro_os.h"

#include <charconv>
#include <cmath>

#include "platform/db/transaction.h"

namespace packages::serviceorders {

namespace db = platform::db;

namespace {

// LEFT JOINs keep an order in the list when its customer, phone, technician or phase is missing.
// The invoice columns are subqueries with FIRST 1 because a join would repeat an order that has
// several invoices. The text must end inside the WHERE clause, since conditions are appended to
// it.
constexpr char kSqlLista[] =
    "SELECT OSSP_ID, OSSP_EMPR_ID, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_CLEN_ID, OSSP_CLEN_CLIE_ID,"
    " OSSP_CLEN_CLIE_EMPR_ID, OSSP_CLEQ_ID, OSSP_CLEQ_EMPR_ID, OSSP_CLEQ_CLIE_ID, OSSP_CLEQ_CLIE_EMPR_ID,"
    " OSSP_CLIT_ID, OSSP_CLIT_CLIE_ID, OSSP_CLIT_CLIE_EMPR_ID, OSSP_DEFEITO, OSSP_ACESSORIO, OSSP_OSTC_ID,"
    " OSSP_OSTC_EMPR_ID, OSSP_LAUDO_F,"
    " COALESCE( OSSP_VALOR_PECAS,0) AS OSSP_VALOR_PECAS, COALESCE(OSSP_VALOR_SERVICO,0) AS OSSP_VALOR_SERVICO,"
    " COALESCE(OSSP_VALOR_OS,0) AS OSSP_VALOR_OS, COALESCE(OSSP_VALOR_DESCONTO, 0) AS OSSP_VALOR_DESCONTO,"
    " COALESCE(OSSP_TOTAL_PAGO,0) OSSP_TOTAL_PAGO, COALESCE(OSSP_TROCO,0) OSSP_TROCO,"
    " OSSP_STATUS, OSSP_DTA_AGENDAMENTO, CLIE_RAZAO_SOCIAL, CE.CLEQ_DESCRICAO, TEL.CLIT_DDD, TEL.CLIT_NUMERO,"
    " TC.OSTC_NOME, TP.GENE_DESCR AS TAB_PRECO, OSSP_TPRC_GENE_EMPR_ID_TAB_PRC, OSSP_TPRC_GENE_TGEN_ID_TAB_PRC,"
    " OSSP_TPRC_GENE_ID_TAB_PRC, OSSP_OSFS_ID, OSSP_OSFS_EMPR_ID, FS.OSFS_DESCRICAO AS FASE, OSSP_NUMERO,"
    " OSSP_DTA_FATURAMENTO, OSSP_USER_ID_FATURAMENTO, OSSP_USER_ID_RECEBIMENTO, OSSP_DTA_RECEBIMENTO,"
    " OSSP_DTA_CANCELAMENTO, OSSP_USER_ID_CANCELAMENTO, OSSP_MOTIVO_CANCELAMENTO, OSSP_DTA_CADASTRO, OSSP_USER_ID,"
    " FS.OSFS_GENE_ID_TP_FASE, OS.OSSP_OSTC_ID_AGEND, OS.OSSP_OSTC_EMPR_ID_AGEND, TA.OSTC_NOME AS NOME_TEC_AG,"
    " OSSP_DTA_AGENDAMENTO AS HORA_AGENDAMENTO, OSSP_OPFT_ID, OSSP_OPFT_EMPR_ID, OPFT_DESCRICAO, OSSP_OBS,"
    " (SELECT FIRST 1 NTFI_NUMERO_NOTA FROM NOTAS_FISCAIS WHERE NOTAS_FISCAIS.NTFI_PEDIDO = OSSP_ID"
    "   AND NOTAS_FISCAIS.NTFI_PEDIDO_EMPRESA = OSSP_EMPR_ID AND NOTAS_FISCAIS.NTFI_ORIGEM_NOTA = 1) TEM_NF,"
    " (SELECT FIRST 1 NTFI_SITUACAO_NFE FROM NOTAS_FISCAIS WHERE NOTAS_FISCAIS.NTFI_PEDIDO = OSSP_ID"
    "   AND NOTAS_FISCAIS.NTFI_PEDIDO_EMPRESA = OSSP_EMPR_ID AND NOTAS_FISCAIS.NTFI_ORIGEM_NOTA = 1) SITUACAO_NF,"
    " OSSP_ANOTACOES, OSSP_CAMPO1_CAPA\n"
    "FROM OS_SIMPLIFICADA  OS\n"
    "LEFT JOIN CLIENTES ON ( OSSP_CLIE_ID =  CLIE_ID AND OSSP_CLIE_EMPR_ID =  CLIE_EMPR_ID)\n"
    "LEFT JOIN CLIENTE_EQUIPAMENTO  CE ON ( CE.CLEQ_ID = OS.OSSP_CLEQ_ID AND CE.CLEQ_EMPR_ID = OS.OSSP_CLEQ_EMPR_ID"
    " AND CE.CLEQ_CLIE_ID = OS.OSSP_CLEQ_CLIE_ID AND CE.CLEQ_CLIE_EMPR_ID = OS.OSSP_CLEQ_CLIE_EMPR_ID)\n"
    "LEFT JOIN CLIENTE_TEL TEL ON (  TEL.CLIT_ID = OS.OSSP_CLIT_ID AND  TEL.CLIT_CLIE_ID = OS.OSSP_CLIT_CLIE_ID"
    " AND  TEL.CLIT_CLIE_EMPR_ID = OS.OSSP_CLIT_CLIE_EMPR_ID )\n"
    "LEFT JOIN OSS_TECNICO TC ON( TC.OSTC_ID = OS.OSSP_OSTC_ID AND TC.OSTC_EMPR_ID = OS.OSSP_OSTC_EMPR_ID)\n"
    "LEFT JOIN OSS_TECNICO TA ON( TA.OSTC_ID = OS.OSSP_OSTC_ID_AGEND AND TA.OSTC_EMPR_ID = OS.OSSP_OSTC_EMPR_ID_AGEND)\n"
    "LEFT JOIN GENERICA TP ON ( TP.GENE_EMPR_ID = OS.OSSP_TPRC_GENE_EMPR_ID_TAB_PRC"
    " AND TP.GENE_TGEN_ID = OS.OSSP_TPRC_GENE_TGEN_ID_TAB_PRC AND TP.GENE_ID = OS.OSSP_TPRC_GENE_ID_TAB_PRC)\n"
    "LEFT JOIN OSS_FASE FS ON(FS.OSFS_ID = OS.OSSP_OSFS_ID AND FS.OSFS_EMPR_ID = OS.OSSP_OSFS_EMPR_ID)\n"
    "LEFT JOIN OPERACAO_FAT ON (OPFT_ID = OSSP_OPFT_ID AND OPFT_EMPR_ID = OSSP_OPFT_EMPR_ID)\n"
    "    WHERE  OSSP_EMPR_ID = :EMPR_ID";

// Strips spaces only; a tab or line break stays and makes a number unreadable. Text of nothing but
// spaces becomes empty, which the filters take as not given.
std::string Apara(std::string_view s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

std::optional<int64_t> LeInteiro(std::string_view texto) {
  const std::string t = Apara(texto);
  int64_t n = 0;
  auto [fim, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // from_chars stops at the first character that is no digit, so "15 OR 1=1" yields 15 with fim
  // behind the 5. Requiring fim at the end refuses such text, and ec refuses a number too large
  // for int64_t.
  if (t.empty() || ec != std::errc() || fim != t.data() + t.size()) return std::nullopt;
  return n;
}

}  // namespace

std::optional<std::vector<int>> LeFases(std::string_view fases) {
  std::vector<int> tipos;
  const std::string t = Apara(fases);
  if (t.empty()) return tipos;
  // The shortest list is one digit in brackets, three characters, so "()" is refused here.
  if (t.size() < 3 || t.front() != '(' || t.back() != ')') return std::nullopt;
  std::string_view corpo(t);
  corpo = corpo.substr(1, corpo.size() - 2);
  size_t inicio = 0;
  // The comparison includes the end on purpose: in "(0,)" inicio lands on corpo.size() after the
  // comma, and the empty item read there is refused. With a plain less-than the trailing comma
  // would pass.
  while (inicio <= corpo.size()) {
    const size_t fim = corpo.find(',', inicio);
    const std::string_view item = corpo.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio);
    auto n = LeInteiro(item);
    // Types are limited to 0 to 99, and one bad item refuses the whole list. Duplicates are kept,
    // so "(0,0,2)" gives 0, 0, 2.
    if (!n || *n < 0 || *n > 99) return std::nullopt;
    tipos.push_back(static_cast<int>(*n));
    if (fim == std::string_view::npos) break;
    inicio = fim + 1;
  }
  return tipos;
}

bool FiltrarOS_SQL(TdmOs_Simplificada& dm, std::string_view osId, std::string_view numero,
                   std::string_view clienteId, std::string_view fases, platform::TDateTime entradaDe,
                   platform::TDateTime entradaAte, platform::TDateTime saidaDe, platform::TDateTime saidaAte) {
  TFuncoes& f = dm.Funcoes();
  std::string sql = kSqlLista;
  db::Params params{{"EMPR_ID", f.Emp_ID()}};
  // Turns true for any filter given, also for one that could not be read; the company condition
  // does not count.
  bool filtrado = false;
  // A typed value that is no number matches no order: it never widens the list.
  auto inteiro = [&](std::string_view texto, const char* coluna, const char* nome) {
    if (auto n = LeInteiro(texto)) {
      sql += std::string("\n AND ") + coluna + " = :" + nome;
      params.push_back({nome, *n});
    } else {
      sql += "\n AND 1 = 0";
    }
    filtrado = true;
  };
  if (!Apara(osId).empty()) inteiro(osId, "OSSP_ID", "OSSP_ID");
  // The order number is compared as text because it may hold more than digits, as in "00041-00".
  // Bound as a parameter, a quote in it is just a character that has to match.
  if (!Apara(numero).empty()) {
    sql += "\n AND OSSP_NUMERO = :OSSP_NUMERO";
    params.push_back({"OSSP_NUMERO", Apara(numero)});
    filtrado = true;
  }
  if (!Apara(clienteId).empty()) inteiro(clienteId, "OSSP_CLIE_ID", "OSSP_CLIE_ID");
  if (!Apara(fases).empty()) {
    auto tipos = LeFases(fases);
    if (tipos && !tipos->empty()) {
      std::string lista;
      for (int tipo : *tipos) lista += (lista.empty() ? "" : ",") + std::to_string(tipo);
      // The types stand in the statement itself, which is possible only because they were rebuilt
      // from checked integers and not copied from the typed text. An order without a phase drops
      // out here, its type being NULL.
      sql += "\nAND OSFS_GENE_ID_TP_FASE IN (" + lista + ")";
    } else {
      sql += "\n AND 1 = 0";
    }
    filtrado = true;
  }
  // A TDateTime counts days, with the time as the fraction. The floor drops any time given, and an
  // upper limit gets 86399/86400 of a day, which is 23:59:59, so the last day is included. Zero or
  // a negative value means no limit.
  auto data = [&](platform::TDateTime valor, bool fimDoDia, const char* condicao, const char* nome) {
    if (!(valor > 0)) return;
    const double dia = std::floor(valor);
    sql += std::string("\n AND ") + condicao + " :" + nome;
    params.push_back({nome, db::Timestamp{fimDoDia ? dia + (86399.0 / 86400.0) : dia}});
    filtrado = true;
  };
  data(entradaDe, false, "OSSP_DTA_CADASTRO >=", "ENTRADA_DE");
  data(entradaAte, true, "OSSP_DTA_CADASTRO <=", "ENTRADA_ATE");
  // Orders without a receipt date leave the list as soon as either of these limits is given,
  // because a comparison with NULL is not true.
  data(saidaDe, false, "OSSP_DTA_RECEBIMENTO >=", "SAIDA_DE");
  data(saidaAte, true, "OSSP_DTA_RECEBIMENTO <=", "SAIDA_ATE");
  sql += "\nORDER BY OSSP_ID";
  f.EmTransacao([&](db::Transaction& t) { dm.cdsOs_Simplificada.Open(t, sql, params); });
  dm.PrepararControle();
  return filtrado;
}

}  // namespace packages::serviceorders
