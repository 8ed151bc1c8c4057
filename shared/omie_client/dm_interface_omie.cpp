/*
 * Keeps one SOAP transport per service name and reads a company's active fiscal groups from the
 * database. The constructor fills the transport map, Transporte hands out its entries, and
 * RecriarTransportes replaces them, for instance after an abort. The group query is assembled as
 * text by small helpers that write the repeated joins and sub-selects. CarregarGruposFiscais runs
 * it and reads the item columns by alias through two ColunasItens tables, so aliases and tables
 * must change together. SetConexao has to come before loading groups; the transports do not use
 * that connection.
 */
#include "shared/omie_client/dm_interface_omie.h"

#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace shared::omie {

namespace {

// The position of an entry is its origin code, so the order is fixed. The group query also pastes
// these texts between single quotes, where an apostrophe would end the literal early.
constexpr const char* kOrigens[] = {
    "0 - NACIONAL, EXCETO AS INDICAÇÕES NOS CÓDIGOS 3,4,5 E 8",
    "1 - ESTRANGEIRA - IMPORTAÇÃO DIRETA, EXCETO A INDICADA NO CÓDIGO 6",
    "2 - ESTRANGEIRA - ADQUIRIDA NO MERCADO INTERNO, EXCETO A INDICADA NO CÓDIGO 7",
    "3 - NACIONAL, MERCADORIA OU BEM COM CONTEÚDO DE IMPORTAÇÃO SUPERIOR A 40% E INFERIOR OU IGUAL A 70%",
    "4 - NACIONAL, CUJA PRODUÇÃO TENHA SIDO FEITA EM CONFORMIDADE COM OS PROCESSOS PRODUTIVOS BÁSICOS",
    "5 - NACIONAL, MERCADORIA OU BEM COM CONTEÚDO DE IMPORTAÇÃO INFERIOR OU IGUAL A 40%",
    "6 - ESTRANGEIRA - IMPORTAÇÃO DIRETA, SEM SIMILAR NACIONAL, CONSTANTE EM LISTA DA CAMEX",
    "7 - ESTRANGEIRA - ADQUIRIDA NO MERCADO INTERNO, SEM SIMILAR NACIONAL, CONSTANTE EM LISTA DA CAMEX",
    "8 - NACIONAL, MERCADORIA OU BEM COM CONTEÚDO DE IMPORTAÇÃO SUPERIOR A 70%",
};

// The data set's columns of the items' values and of their other-state set.
struct ColunasItens {
  const char* cfop;
  const char* cfopDesc;
  const char* aliqIcms;
  const char* cstIcms;
  const char* aliqIpi;
  const char* aliqPis;
  const char* aliqCofins;
  const char* cstIpi;
  const char* cstPis;
  const char* cstCofins;
};
// Filled by position, in the order of the ColunasItens members. Each name must equal an alias in
// the query's select list, because the rows are read by these names.
constexpr ColunasItens kColunasItens{"CFOP",          "CFOP_DESC",     "GRFI_ALIQ_ICMS",   "CST_ICMS",
                                     "GRFI_ALIQ_IPI", "GRFI_ALIQ_PIS", "GRFI_ALIQ_COFINS", "CST_IPI",
                                     "CST_PIS",       "CST_COFINS"};
// The naming is uneven, following the query's aliases: the ICMS rate is GRFI_ALIQ_ICMS_S, while
// the IPI, PIS and COFINS rates keep their GRFS_ names with no suffix.
constexpr ColunasItens kColunasItensS{"CFOP_S",        "CFOP_DESC_S",   "GRFI_ALIQ_ICMS_S", "CST_ICMS_S",
                                      "GRFS_ALIQ_IPI", "GRFS_ALIQ_PIS", "GRFS_ALIQ_COFINS", "CST_IPI_S",
                                      "CST_PIS_S",     "CST_COFINS_S"};

// The CST of a GRUPO_FISCAL_ITENS_S triple as a sub-select.
std::string CstSaida(const std::string& triplo) {
  // triplo is the suffix shared by three key columns: IPI gives GRFS_GENE_EMPR_ID_IPI,
  // GRFS_GENE_TGEN_ID_IPI and GRFS_GENE_ID_IPI, which together look up the GENERICA row. The text
  // refers to the outer query's GFI alias, so it only works inside that query, and it yields NULL
  // where the item has no other-state set.
  return "(SELECT G.GENE_PAR1 FROM GRUPO_FISCAL_ITENS_S GI_S INNER JOIN GENERICA G ON (G.GENE_EMPR_ID = "
         "GI_S.GRFS_GENE_EMPR_ID_" + triplo + " AND G.GENE_TGEN_ID = GI_S.GRFS_GENE_TGEN_ID_" + triplo +
         " AND G.GENE_ID = GI_S.GRFS_GENE_ID_" + triplo +
         ") WHERE GI_S.GRFS_ID = GFI.GRFI_GRFS_ID AND\r\nGI_S.GRFS_EMPR_ID = GFI.GRFI_GRFS_EMPR_ID)";
}

// Reads a column straight from the other-state row, with no GENERICA look-up. coluna is pasted in
// as it stands, so it has to be a column name fixed in the code.
std::string ValorSaida(const std::string& coluna) {
  return "(SELECT GI_S." + coluna +
         " FROM GRUPO_FISCAL_ITENS_S GI_S WHERE GI_S.GRFS_ID = GFI.GRFI_GRFS_ID AND\r\nGI_S.GRFS_EMPR_ID = "
         "GFI.GRFI_GRFS_EMPR_ID)";
}

// alias names the join and triplo picks the key columns; they differ for ICMS_SMPL, which joins on
// the ICMS_SIMP columns. Being a left join, it keeps items whose key matches nothing and leaves
// their code NULL.
std::string JuncaoGenerica(const std::string& alias, const std::string& triplo) {
  return "LEFT JOIN GENERICA " + alias + " ON (" + alias + ".GENE_EMPR_ID = GFI.GRFI_GENE_EMPR_ID_" + triplo +
         " AND " + alias + ".GENE_TGEN_ID = GFI.GRFI_GENE_TGEN_ID_" + triplo + " AND " + alias +
         ".GENE_ID = GFI.GRFI_GENE_ID_" + triplo + ")\r\n";
}

}  // namespace

// The list is built once, on the first call, and drives RecriarTransportes: a name not listed here
// gets no transport, and Transporte throws for it.
const std::vector<std::string>& TDmInterfaceOmie::NomesTransportes() {
  static const std::vector<std::string> nomes = {
      "httpExtratoCC",         "httpSaqueCC",          "httpIncluirVendedor",          "httpListarVendedor",
      "httpListarClientes",    "httpListarProdutos",   "httpNcm",                      "httpTabPrecos",
      "httpTabelaPrecosItens", "httpConsultaEstoque",  "httpEtapas",                   "httpCancelarNFCE",
      "httpCaracteristicas",   "httpTransportadoras",  "httpListarContasCorrentes",    "httpCategoriasContasCorrente",
      "httpClienteGet",        "httpClienteAdd"};
  return nomes;
}

TDmInterfaceOmie::TDmInterfaceOmie(OmieTransportSettings settings) : settings_(std::move(settings)) {
  RecriarTransportes();
}

void TDmInterfaceOmie::RecriarTransportes() {
  for (const std::string& nome : NomesTransportes()) {
    // Assigning to the entry destroys the client it held, so a reference taken earlier from
    // Transporte no longer points to a live object.
    transportes_[nome] = std::make_unique<OmieSoapClient>(settings_);
  }
}

void TDmInterfaceOmie::SetConexao(platform::db::Connection* conexao) {
  // Tested before the assignment, so a null argument leaves an earlier binding in place.
  if (conexao == nullptr) {
    throw std::runtime_error(
        "Não é possível inicializar a interface de conexão Omie.\r\rA conexão com banco de dados não localizada!");
  }
  conexao_ = conexao;
}

OmieSoapClient& TDmInterfaceOmie::Transporte(const std::string& nome) { return *transportes_.at(nome); }

void TDmInterfaceOmie::AbortarTudo() {
  // The map is walked without a lock, so this must not overlap RecriarTransportes, which replaces
  // the clients being aborted.
  for (auto& [nome, transporte] : transportes_) transporte->Abort();
}

std::string TDmInterfaceOmie::DescricaoOrigem(int codigo) {
  // Keeps the index inside kOrigens, whose last entry is 8.
  if (codigo < 0 || codigo > 8) return {};
  return kOrigens[codigo];
}

std::string TDmInterfaceOmie::TextoConsultaGrupoFiscal(int emprId) {
  std::string origem = "CASE GF.GRFC_ORIGEM_PROD";
  for (int i = 0; i <= 7; ++i) origem += " WHEN " + std::to_string(i) + " THEN '" + kOrigens[i] + "'";
  origem += " END";
  // Items are left-joined, so a group without items still gives one row, with NULL item values,
  // and a group with three items gives three rows. GRFC_TRIBUTACAO picks the ICMS source: 0 takes
  // the ICMS rate and code, 1 the ICMS_SIMP ones, for the items and their other-state set alike.
  // The WHERE conditions test GF alone; one on GFI would drop the groups without items.
  std::string sql =
      "SELECT\r\n"
      "  GF.GRFC_ID AS GRUPOFISCAL_ID,\r\n"
      "  CFOP.GENE_PAR1 AS CFOP,\r\n"
      "  CFOP.GENE_DESCR AS CFOP_DESC,\r\n"
      "  GF.GRFC_TRIBUTACAO,\r\n"
      "  CASE GF.GRFC_TRIBUTACAO WHEN 0 THEN 'NORMAL' WHEN 1 THEN 'SIMPLES' END AS DESC_GRFC_TRIBUTACAO,\r\n"
      "  GF.GRFC_ORIGEM_PROD,\r\n"
      "  " + origem + " AS DESC_GRFC_ORIGEM_PROD,\r\n"
      "  CASE WHEN GF.GRFC_TRIBUTACAO = 1 THEN GFI.GRFI_ALIQ_ICMS_SIMP ELSE GFI.GRFI_ALIQ_ICMS END AS GRFI_ALIQ_ICMS,\r\n"
      "  CASE WHEN GF.GRFC_TRIBUTACAO = 0 THEN ICMS.GENE_PAR1 ELSE ICMS_SMPL.GENE_PAR1 END AS CST_ICMS,\r\n"
      "  GFI.GRFI_ALIQ_IPI,\r\n"
      "  GFI.GRFI_ALIQ_PIS,\r\n"
      "  GFI.GRFI_ALIQ_COFINS,\r\n"
      "  IPI.GENE_PAR1 AS CST_IPI,\r\n"
      "  PIS.GENE_PAR1 AS CST_PIS,\r\n"
      "  COFINS.GENE_PAR1 AS CST_COFINS,\r\n"
      "  GF.GRFC_DESCRICAO,\r\n"
      "  " + CstSaida("CFOP") + " AS CFOP_S,\r\n"
      "  (SELECT G.GENE_DESCR FROM GRUPO_FISCAL_ITENS_S GI_S INNER JOIN GENERICA G ON (G.GENE_EMPR_ID = "
      "GI_S.GRFS_GENE_EMPR_ID_CFOP AND G.GENE_TGEN_ID = GI_S.GRFS_GENE_TGEN_ID_CFOP AND G.GENE_ID = "
      "GI_S.GRFS_GENE_ID_CFOP) WHERE GI_S.GRFS_ID = GFI.GRFI_GRFS_ID AND\r\nGI_S.GRFS_EMPR_ID = "
      "GFI.GRFI_GRFS_EMPR_ID) AS CFOP_DESC_S,\r\n"
      "  CASE WHEN GF.GRFC_TRIBUTACAO = 1 THEN " + ValorSaida("GRFS_ALIQ_ICMS_SIMP") + " ELSE " +
      ValorSaida("GRFS_ALIQ_ICMS") + " END AS GRFI_ALIQ_ICMS_S,\r\n"
      "  CASE WHEN GF.GRFC_TRIBUTACAO = 0 THEN " + CstSaida("ICMS") + " ELSE " + CstSaida("ICMS_SIMP") +
      " END AS CST_ICMS_S,\r\n"
      "  " + ValorSaida("GRFS_ALIQ_IPI") + " AS GRFS_ALIQ_IPI,\r\n"
      "  " + ValorSaida("GRFS_ALIQ_PIS") + " AS GRFS_ALIQ_PIS,\r\n"
      "  " + ValorSaida("GRFS_ALIQ_COFINS") + " AS GRFS_ALIQ_COFINS,\r\n"
      "  " + CstSaida("IPI") + " AS CST_IPI_S,\r\n"
      "  " + CstSaida("PIS") + " AS CST_PIS_S,\r\n"
      "  " + CstSaida("COFINS") + " AS CST_COFINS_S\r\n"
      "FROM GRUPO_FISCAL GF\r\n"
      "LEFT JOIN GRUPO_FISCAL_ITENS GFI ON (GFI.GRFI_GRFC_ID = GF.GRFC_ID AND GFI.GRFI_GRFC_EMPR_ID = GF.GRFC_EMPR_ID)\r\n" +
      JuncaoGenerica("CFOP", "CFOP") + JuncaoGenerica("ICMS", "ICMS") + JuncaoGenerica("IPI", "IPI") +
      JuncaoGenerica("PIS", "PIS") + JuncaoGenerica("COFINS", "COFINS") + JuncaoGenerica("ICMS_SMPL", "ICMS_SIMP") +
      "WHERE GF.GRFC_ATIVO    = 1\r\n"
      "AND GF.GRFC_EMPR_ID = " + std::to_string(emprId);
  return sql;
}

std::vector<GrupoFiscal> TDmInterfaceOmie::CarregarGruposFiscais(int emprId) const {
  // The module can be built without a connection, so the pointer is checked again before it is
  // dereferenced.
  if (conexao_ == nullptr) {
    throw std::runtime_error(
        "Não é possível inicializar a interface de conexão Omie.\r\rA conexão com banco de dados não localizada!");
  }
  // The descriptions come as fixed-width texts padded with blanks; they are
  // kept without them.
  const auto fixo = [](platform::db::Statement& s, const char* coluna) {
    return std::string(platform::TrimSpace(s.GetText(coluna).value_or("")));
  };
  std::vector<GrupoFiscal> grupos;
  // The rows are copied into grupos while this transaction is open, so the result does not depend
  // on the statement afterwards.
  platform::db::Transaction t(*conexao_, {.readOnly = true});
  platform::db::Statement s(t, TextoConsultaGrupoFiscal(emprId));
  s.Execute();
  while (s.Fetch()) {
    GrupoFiscal g;
    // Here and below, a NULL becomes 0 or empty text, so a caller cannot tell a missing rate from
    // a rate of 0.
    g.grupoFiscalId = s.GetInt("GRUPOFISCAL_ID").value_or(0);
    g.grfcTributacao = s.GetInt("GRFC_TRIBUTACAO").value_or(0);
    g.descGrfcTributacao = fixo(s, "DESC_GRFC_TRIBUTACAO");
    g.grfcOrigemProd = s.GetInt("GRFC_ORIGEM_PROD").value_or(0);
    g.descGrfcOrigemProd = fixo(s, "DESC_GRFC_ORIGEM_PROD");
    g.grfcDescricao = s.GetText("GRFC_DESCRICAO").value_or("");
    // Runs twice over the same row: first itens from the plain columns, then itensS from the
    // other-state ones. The pairs hold pointers into g, so the writes land in g itself, which is
    // moved into the list only after the loop.
    for (const auto& [itens, c] : {std::pair{&g.itens, kColunasItens}, std::pair{&g.itensS, kColunasItensS}}) {
      itens->cfop = s.GetText(c.cfop).value_or("");
      itens->cfopDesc = fixo(s, c.cfopDesc);
      itens->aliqIcms = s.GetDouble(c.aliqIcms).value_or(0);
      itens->cstIcms = s.GetText(c.cstIcms).value_or("");
      itens->aliqIpi = s.GetDouble(c.aliqIpi).value_or(0);
      itens->aliqPis = s.GetDouble(c.aliqPis).value_or(0);
      itens->aliqCofins = s.GetDouble(c.aliqCofins).value_or(0);
      itens->cstIpi = s.GetText(c.cstIpi).value_or("");
      itens->cstPis = s.GetText(c.cstPis).value_or("");
      itens->cstCofins = s.GetText(c.cstCofins).value_or("");
    }
    grupos.push_back(std::move(g));
  }
  t.Commit();
  return grupos;
}

}  // namespace shared::omie
