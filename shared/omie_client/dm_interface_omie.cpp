#include "shared/omie_client/dm_interface_omie.h"

#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace shared::omie {

namespace {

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

// The CST of a GRUPO_FISCAL_ITENS_S triple as a sub-select.
std::string CstSaida(const std::string& triplo) {
  return "(SELECT G.GENE_PAR1 FROM GRUPO_FISCAL_ITENS_S GI_S INNER JOIN GENERICA G ON (G.GENE_EMPR_ID = "
         "GI_S.GRFS_GENE_EMPR_ID_" + triplo + " AND G.GENE_TGEN_ID = GI_S.GRFS_GENE_TGEN_ID_" + triplo +
         " AND G.GENE_ID = GI_S.GRFS_GENE_ID_" + triplo +
         ") WHERE GI_S.GRFS_ID = GFI.GRFI_GRFS_ID AND\r\nGI_S.GRFS_EMPR_ID = GFI.GRFI_GRFS_EMPR_ID)";
}

std::string ValorSaida(const std::string& coluna) {
  return "(SELECT GI_S." + coluna +
         " FROM GRUPO_FISCAL_ITENS_S GI_S WHERE GI_S.GRFS_ID = GFI.GRFI_GRFS_ID AND\r\nGI_S.GRFS_EMPR_ID = "
         "GFI.GRFI_GRFS_EMPR_ID)";
}

std::string JuncaoGenerica(const std::string& alias, const std::string& triplo) {
  return "LEFT JOIN GENERICA " + alias + " ON (" + alias + ".GENE_EMPR_ID = GFI.GRFI_GENE_EMPR_ID_" + triplo +
         " AND " + alias + ".GENE_TGEN_ID = GFI.GRFI_GENE_TGEN_ID_" + triplo + " AND " + alias +
         ".GENE_ID = GFI.GRFI_GENE_ID_" + triplo + ")\r\n";
}

}  // namespace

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
    transportes_[nome] = std::make_unique<OmieSoapClient>(settings_);
  }
}

void TDmInterfaceOmie::SetConexao(platform::db::Connection* conexao) {
  if (conexao == nullptr) {
    throw std::runtime_error(
        "Não é possível inicializar a interface de conexão Omie.\r\rA conexão com banco de dados não localizada!");
  }
  conexao_ = conexao;
}

OmieSoapClient& TDmInterfaceOmie::Transporte(const std::string& nome) { return *transportes_.at(nome); }

void TDmInterfaceOmie::AbortarTudo() {
  for (auto& [nome, transporte] : transportes_) transporte->Abort();
}

std::string TDmInterfaceOmie::DescricaoOrigem(int codigo) {
  if (codigo < 0 || codigo > 8) return {};
  return kOrigens[codigo];
}

std::string TDmInterfaceOmie::TextoConsultaGrupoFiscal(int emprId) {
  std::string origem = "CASE GF.GRFC_ORIGEM_PROD";
  for (int i = 0; i <= 7; ++i) origem += " WHEN " + std::to_string(i) + " THEN '" + kOrigens[i] + "'";
  origem += " END";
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
  platform::db::Transaction t(*conexao_, {.readOnly = true});
  platform::db::Statement s(t, TextoConsultaGrupoFiscal(emprId));
  s.Execute();
  while (s.Fetch()) {
    GrupoFiscal g;
    g.grupoFiscalId = s.GetInt("GRUPOFISCAL_ID").value_or(0);
    g.cfop = s.GetText("CFOP").value_or("");
    g.cfopDesc = fixo(s, "CFOP_DESC");
    g.grfcTributacao = s.GetInt("GRFC_TRIBUTACAO").value_or(0);
    g.descGrfcTributacao = fixo(s, "DESC_GRFC_TRIBUTACAO");
    g.grfcOrigemProd = s.GetInt("GRFC_ORIGEM_PROD").value_or(0);
    g.descGrfcOrigemProd = fixo(s, "DESC_GRFC_ORIGEM_PROD");
    g.grfiAliqIcms = s.GetDouble("GRFI_ALIQ_ICMS").value_or(0);
    g.cstIcms = s.GetText("CST_ICMS").value_or("");
    g.grfiAliqIpi = s.GetDouble("GRFI_ALIQ_IPI").value_or(0);
    g.grfiAliqPis = s.GetDouble("GRFI_ALIQ_PIS").value_or(0);
    g.grfiAliqCofins = s.GetDouble("GRFI_ALIQ_COFINS").value_or(0);
    g.cstIpi = s.GetText("CST_IPI").value_or("");
    g.cstPis = s.GetText("CST_PIS").value_or("");
    g.cstCofins = s.GetText("CST_COFINS").value_or("");
    g.grfcDescricao = s.GetText("GRFC_DESCRICAO").value_or("");
    g.cfopS = s.GetText("CFOP_S").value_or("");
    g.cfopDescS = fixo(s, "CFOP_DESC_S");
    g.grfiAliqIcmsS = s.GetDouble("GRFI_ALIQ_ICMS_S").value_or(0);
    g.cstIcmsS = s.GetText("CST_ICMS_S").value_or("");
    g.grfsAliqIpi = s.GetDouble("GRFS_ALIQ_IPI").value_or(0);
    g.grfsAliqPis = s.GetDouble("GRFS_ALIQ_PIS").value_or(0);
    g.grfsAliqCofins = s.GetDouble("GRFS_ALIQ_COFINS").value_or(0);
    g.cstIpiS = s.GetText("CST_IPI_S").value_or("");
    g.cstPisS = s.GetText("CST_PIS_S").value_or("");
    g.cstCofinsS = s.GetText("CST_COFINS_S").value_or("");
    grupos.push_back(std::move(g));
  }
  t.Commit();
  return grupos;
}

}  // namespace shared::omie
