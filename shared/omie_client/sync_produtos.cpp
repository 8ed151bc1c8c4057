// The product pull: the Omie products flagged for the point of sale into
// statements for the local product with its fiscal group, NCM, family,
// barcode, search code and default-table price. Fiscal groups, NCM entries
// and families the local register lacks are created at once.
#include <cmath>
#include <map>
#include <set>

#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "shared/omie/ports.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/omie_client/omie_texto.h"
#include "shared/omie_client/sql_texto.h"

namespace shared::omie {

namespace {

// A product that cannot be taken: the reason is logged and the product left out.
class ProdutoRecusado : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Settings of one run.
struct ConfiguracaoPrecos {
  // Set when COOM_FLG_PERC_AUTO is 1. While it is false, the percentages and the rounding flag
  // below have no effect and all four prices equal Omie's unit price.
  bool automatico = false;
  // Takes effect only together with automatico, because the rounding step sits inside the branch
  // that applies the percentages.
  bool arredonda = false;
  // The four percentages are subtracted from the unit price, so a negative one raises it. A null
  // column is read as 0, and 0 leaves that price as it came.
  double descFinal = 0;
  double descMinimo = 0;
  double descEspecial = 0;
  // This percentage ends up in the varejo price, the one stored in TPRC_PRC_VAREJO.
  double descAtacado = 0;
};

// Rates compared as the fiscal-group filter compared their texts.
bool MesmaAliquota(double a, double b) { return std::fabs(a - b) < 0.00005; }

}  // namespace

// Looks in the shared rows of company 0 and in those of the current company with one query. The
// sort on the company number lets a shared row win when both hold the same NCM. Finding nothing is
// no error here: SyncProdutos then creates the entry itself.
std::optional<LinhaGenerica> TOmieInterface::NcmId(const std::string& ncm) {
  // An NCM the product pull created lives under the company: it is found
  // there again, so a later run neither asks Omie nor creates it once more.
  const auto linha = PrimeiraLinha(
      "SELECT FIRST 1 GENE_EMPR_ID, GENE_ID FROM GENERICA WHERE GENE_TGEN_ID=534 AND GENE_EMPR_ID IN (0, :EMPR)"
      " AND GENE_PAR1=:NCM ORDER BY GENE_EMPR_ID",
      {{"EMPR", emprId_}, {"NCM", ncm}});
  // The company comes first and the id second, in the order of the select. A row without an id
  // counts as not found, while a missing company is read as 0, the shared one.
  if (!linha || linha->size() != 2 || !(*linha)[1]) return std::nullopt;
  return LinhaGenerica{(*linha)[0].value_or("0"), *(*linha)[1]};
}

// Builds the statements in four lists: products, prices, barcodes and search codes. The entries of
// GENERICA, GRUPO_FISCAL and GRUPO_FISCAL_ITENS that a product needs are inserted during the run,
// because the collected statements must name their ids. The parameter emprId and syncId form the
// mark written to the PROD_OMSY and TPRC_OMSY columns, whereas the member emprId_ selects the
// company whose rows are read and written.
ListaSql TOmieInterface::SyncProdutos(int syncId, int emprId, MapaProdutos& produtos, ListaSql& precos,
                                      ListaSql& barras, ListaSql& pesquisas, std::string& erro) {
  // Every output is emptied before the first early return, so a run that stops on a missing
  // setting hands back no statements or product ids from an earlier one.
  produtos.Limpar();
  precos.clear();
  barras.clear();
  pesquisas.clear();
  erro.clear();
  VerificaInicializado();
  SessaoConsultas sessao(*this);
  // Stays false until the page loop has ended without a failed call. The early returns below
  // therefore leave the listing marked as incomplete.
  listagemCompleta_ = false;
  ListaSql lista;
  const std::string empresa = std::to_string(emprId_);
  const std::string usuario = std::to_string(userId_);

  // Fallback for products whose fiscal recommendations bring no goods origin. If this is empty
  // too, such a product is refused further down.
  std::string origemPadrao =
      PrimeiroValor("SELECT COOM_ORIGEM_PROD_PADRAO FROM CONF_OMIE WHERE COOM_EMPR_ID = :EMPR", {{"EMPR", emprId_}})
          .value_or("");

  // Read typed: a percentage shown as "10,5" must not lose its comma.
  ConfiguracaoPrecos cfg;
  // Any failure in reading the settings ends the run before Omie is asked for a single product:
  // prices worked out with unknown percentages would overwrite the local ones.
  try {
    platform::db::Transaction t(*conexao_, {.readOnly = true});
    platform::db::Statement s(t,
                              "SELECT COOM_FLG_PERC_AUTO, COOM_PERC_DESC_FINAL, COOM_PERC_DESC_MINIMO, "
                              "COOM_PERC_DESC_ESPECIAL, COOM_PERC_DESC_ATACADO, COOM_FLG_ARREDONDA_PRECO FROM "
                              "CONF_OMIE WHERE COOM_EMPR_ID = :EMPR");
    s.Set("EMPR", emprId_);
    s.Execute();
    // Thrown into the catch just below, so that a missing row gives the user the same instructions
    // as a failed query, followed by this text.
    if (!s.Fetch()) throw std::runtime_error("CONF_OMIE sem registro da empresa " + empresa);
    cfg.automatico = s.GetInt(0).value_or(0) == 1;
    cfg.descFinal = s.GetDouble(1).value_or(0);
    cfg.descMinimo = s.GetDouble(2).value_or(0);
    cfg.descEspecial = s.GetDouble(3).value_or(0);
    cfg.descAtacado = s.GetDouble(4).value_or(0);
    cfg.arredonda = s.GetInt(5).value_or(0) == 1;
    t.Commit();
  } catch (const std::exception& e) {
    erro = std::string(
               "Não é possível fazer a sincronização.\r\n\r\nVerifique os parametros de integração em Adm. "
               "Sistema->Conf. do Sistema->Configuração do Sistema (% Desconto / Acréscimo Valor Unitário Produto - "
               "PDV)\r\n") +
           e.what();
    return lista;
  }

  // Prices are written to this one table only, the type 514 row with GENE_NUMBER1 = 1. Without it
  // a price statement would have no table id to name, hence the early return.
  const std::optional<std::string> tabelaPadrao = PrimeiroValor(
      "SELECT GENE_ID FROM GENERICA WHERE GENE_TGEN_ID=514 AND GENE_EMPR_ID=:EMPR AND GENE_NUMBER1=1",
      {{"EMPR", emprId_}});
  if (!tabelaPadrao) {
    erro = "Não é possível fazer a sincronização.\r\n\r\nDefina antes uma tabela de preços padrão em Adm. "
           "Estoque->Tabelas de Preços\r\n" +
           erro;
    return lista;
  }

  // Loaded once for the whole run. A group created later is not added to this vector; the
  // following products find it through cacheGrupos instead.
  std::vector<GrupoFiscal> grupos = dm_->CarregarGruposFiscais(emprId);
  std::map<std::string, int> cacheGrupos;
  std::set<std::string> confNfeVistas;
  std::map<std::string, LinhaGenerica> cacheNcm;
  std::map<std::string, LinhaGenerica> cacheFamilia;
  // The outer optional tells whether the query has run, the inner one whether it found a rate. A
  // rate that is not registered is thus looked up once, and each later product is refused without
  // another query.
  std::optional<std::optional<LinhaGenerica>> cacheEcf;
  // Products Omie listed that this run could not take: they keep their last
  // good data and stay on sale.
  std::vector<std::string> recusados;

  // Finds the id of a fiscal code among the shared rows of company 0. The fiscal-group insert
  // below relies on that restriction, since it writes 0 as the company of these references.
  auto porTipo = [&](int tipo, const std::string& codigo) {
    return PrimeiroValor("SELECT GENE_ID FROM GENERICA WHERE GENE_TGEN_ID=:TIPO AND GENE_EMPR_ID=0 AND GENE_PAR1=:COD",
                         {{"TIPO", tipo}, {"COD", codigo}});
  };

  // Turns one Omie product into its statements, or throws ProdutoRecusado. Every such refusal
  // comes before the product is added to produtos, to the product statement or to the barcode,
  // search and price lists, so a refused product leaves no partial set there. Keep new refusals
  // above that point.
  auto processar = [&](const SoapMessage& p) {
    const std::string codigoOmie = std::to_string(p.Int64("codigo_produto"));
    const double valorUnitario = DecimalDoCampo(p, "valor_unitario");
    const double reducaoBase = DecimalDoCampo(p, "red_base_icms");
    const double estoqueMinimo = DecimalDoCampo(p, "estoque_minimo");
    const double aliqIcmsOmie = DecimalDoCampo(p, "aliquota_icms");
    const double aliqCofins = DecimalDoCampo(p, "aliquota_cofins");
    const double aliqPis = DecimalDoCampo(p, "aliquota_pis");
    const std::string cfop = SomenteNumeros(p.Text("cfop"));
    const std::string ncm = SomenteNumeros(p.Text("ncm"));
    const std::string& csosn = p.Text("csosn_icms");
    const std::string& cstPis = p.Text("cst_pis");
    const std::string& cstCofins = p.Text("cst_cofins");

    // The references below name each GENERICA row by the company that holds
    // it (shared rows are company 0's), as every reader joins them.
    LinhaGenerica ncmId;
    // Only entries that were found or created are cached. An NCM that is still unknown stays out
    // of the map, and ncmId keeps an empty id, which triggers the creation further down.
    if (auto it = cacheNcm.find(ncm); it != cacheNcm.end()) {
      ncmId = it->second;
    } else {
      ncmId = NcmId(ncm).value_or(LinhaGenerica{});
      if (!ncmId.id.empty()) cacheNcm[ncm] = ncmId;
    }

    const std::string confNfe = "UPDATE CONF_NFE SET CNFE_ALIQ_ICMS = " + FormatValor(2, aliqIcmsOmie) +
                                " WHERE CONF_NFE.CNFE_EMPR_ID = " + empresa + ";";
    // The set is keyed by the whole statement, so repeated rates add nothing: fifty products with
    // the same ICMS rate produce one update of CONF_NFE, and a product with a different rate adds
    // a second.
    if (confNfeVistas.insert(confNfe).second) lista.push_back(confNfe);
    // Products go to the till with the exempt ECF rate; the company's rate
    // lives in CONF_NFE.
    const double aliqIcms = 0;

    if (!cacheEcf) {
      const auto linha = PrimeiraLinha(
          "SELECT\r\n  CONF_SISTEMA.CSIS_PROD_GENE_ID_ALQ_ECF, CONF_SISTEMA.CSIS_PROD_GENE_EMPR_ID_ALQ_ECF\r\nFROM "
          "CONF_SISTEMA\r\nWHERE\r\n  CONF_SISTEMA.CSIS_EMPR_ID = :EMPR\r\nAND CSIS_PROD_GENE_ID_ALQ_ECF <> NULL\r\n"
          "UNION\r\nSELECT\r\nGENE_ID, GENE_EMPR_ID\r\nFROM GENERICA\r\nWHERE\r\n  GENE_TGEN_ID=5 AND GENE_EMPR_ID=0 "
          "AND GENE_PAR2 = 'ICMS' AND GENE_PAR1= '0,00'",
          {{"EMPR", emprId_}});
      cacheEcf.emplace();
      if (linha && linha->size() == 2 && (*linha)[0]) *cacheEcf = LinhaGenerica{(*linha)[1].value_or("0"), *(*linha)[0]};
    }
    // The refusal applies to the product, not to the run: the listing goes on, and the refused
    // codes are still given this run's mark at the end.
    if (!*cacheEcf) {
      throw ProdutoRecusado(
          "Aliquota 0,00 de ICMS não cadastrada!\r\nCadastre-a em Adm. Sistema->Conf. do Sistema->Cad. de Aliquotas.");
    }
    const LinhaGenerica ecf = **cacheEcf;

    // The product's own origin goes before the company default. The number is read with -1 as
    // fallback, which the check below rejects, while 0 is accepted as an origin like any other.
    const SoapMessage* recomendacoes = p.Object("recomendacoes_fiscais");
    std::string origem = recomendacoes ? recomendacoes->Text("origem_mercadoria") : std::string();
    if (origem.empty()) origem = origemPadrao;
    const long long origemNumero = LerInteiro(origem, -1);
    // Each of these values is part of the fiscal-group match. The check stands before the family,
    // NCM and group steps, so a product with incomplete tax data creates none of those rows.
    if (cfop.empty() || origemNumero < 0 || csosn.empty() || cstPis.empty() || cstCofins.empty()) {
      throw ProdutoRecusado(
          "Verifique os parametros fiscais da CFOP no Omie: Origem Mercadoria, CSOSN ICMS, CST PIS e CST COFINS.");
    }
    // Written like a condition, but it serves only as the key of cacheGrupos and is not sent to
    // the database. The ICMS rate in it is the fixed 0 from above, so two products that differ
    // only in their Omie ICMS rate share one fiscal group.
    const std::string filtro = "GRFC_ORIGEM_PROD=" + std::to_string(origemNumero) + " AND CFOP=" + cfop +
                               " AND CST_ICMS=" + csosn + " AND CST_PIS=" + cstPis + " AND CST_COFINS=" + cstCofins +
                               " AND GRFI_ALIQ_ICMS=" + TextoDecimal(aliqIcms) + " AND GRFI_ALIQ_PIS=" +
                               TextoDecimal(aliqPis) + " AND GRFI_ALIQ_COFINS=" + TextoDecimal(aliqCofins);
    // -1 means that no group is known yet. Creating one is put off until the family and the NCM
    // are settled.
    int grupoId = -1;
    if (auto it = cacheGrupos.find(filtro); it != cacheGrupos.end()) {
      grupoId = it->second;
    } else {
      for (const GrupoFiscal& g : grupos) {
        const ItensGrupoFiscal& i = g.itens;
        // Codes must be identical, rates only closer than 0.00005: 1.65 and 1.65004 count as the
        // same rate, 1.65 and 1.6501 do not. The first group that fits is taken and remembered
        // under the key.
        if (g.grfcOrigemProd == origemNumero && i.cfop == cfop && i.cstIcms == csosn && i.cstPis == cstPis &&
            i.cstCofins == cstCofins && MesmaAliquota(i.aliqIcms, aliqIcms) && MesmaAliquota(i.aliqPis, aliqPis) &&
            MesmaAliquota(i.aliqCofins, aliqCofins)) {
          grupoId = g.grupoFiscalId;
          break;
        }
      }
      if (grupoId != -1) cacheGrupos[filtro] = grupoId;
    }

    LinhaGenerica familiaId;
    // The cache uses the full normalised name, while the query and the insert use the name cut to
    // 100. Both must cut alike, or a long family would not be found again by the name it was
    // stored under. A product without a family skips the whole step and keeps familiaId empty.
    const std::string familia = Maiusculas(RemoveAcentos(p.Text("descricao_familia")));
    if (!familia.empty()) {
      if (auto it = cacheFamilia.find(familia); it != cacheFamilia.end()) {
        familiaId = it->second;
      } else {
        // With the integration on families are shared under company 0, but
        // one this pull created lives under the company: it is found there
        // again instead of being created at every run.
        const auto achada = PrimeiraLinha(
            "SELECT FIRST 1 GENE_EMPR_ID, GENE_ID FROM GENERICA WHERE GENE_TGEN_ID=503 AND GENE_EMPR_ID IN "
            "(:BUSCA, :EMPR) AND GENE_DESCR=:NOME ORDER BY GENE_EMPR_ID",
            {{"BUSCA", integracao_ ? 0 : emprId_}, {"EMPR", emprId_}, {"NOME", Primeiros(familia, 100)}});
        if (achada && achada->size() == 2 && (*achada)[1]) familiaId = {(*achada)[0].value_or("0"), *(*achada)[1]};
        if (familiaId.id.empty()) {
          // Inserted right away instead of through lista, since the product statement below needs
          // the id. The cache entry remains even if this product is refused later, so the next one
          // of the same family reuses the row.
          const int novo = ProximoIdGenerica("0", "503", empresa);
          std::string erroFamilia;
          if (!ExecuteSQL("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_DTA_CADASTRO, "
                          "GENE_USER_ID) VALUES (:EMPR, 503, :ID, :NOME, (SELECT CURRENT_TIMESTAMP FROM "
                          "RDB$DATABASE), :USR)",
                          {{"EMPR", emprId_}, {"ID", novo}, {"NOME", Primeiros(familia, 100)}, {"USR", userId_}},
                          erroFamilia)) {
            // Without its family row the product would be written with a group that does not exist
            // or with none at all, so a failed insert refuses the product and caches nothing.
            throw ProdutoRecusado(erroFamilia);
          }
          familiaId = {empresa, std::to_string(novo)};
        }
        cacheFamilia[familia] = familiaId;
      }
    }

    // Reached only when neither the cache nor NcmId knew the code. Omie is asked for the
    // description first; if it gives none, the product is refused and no id is drawn. The code
    // goes into GENE_PAR1 under the current company, which is where NcmId looks on the next run.
    if (ncmId.id.empty()) {
      std::string descricao, erroNcm;
      if (!OmieGetNcmParams(ncm, descricao, erroNcm)) {
        throw ProdutoRecusado("NCM " + ncm +
                              " não cadastrado!\r\nVarejon: Cadastre-o em Adm. Estoque->Fiscal->Cad. NCM ou NBS.");
      }
      const int novo = ProximoIdGenerica("0", "534", empresa);
      // One text fills two columns of different width: the first 50 characters become the
      // description and up to 255 the comment.
      const std::string texto = Maiusculas(RemoveAcentos(descricao));
      std::string erroInsert;
      if (!ExecuteSQL("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_COMENTARIO, "
                      "GENE_NUMBER1, GENE_PAR1, GENE_PAR2, GENE_DTA_CADASTRO, GENE_USER_ID) VALUES (:EMPR, 534, :ID, "
                      ":DESCR, :COMENT, 0, :NCM, :UNID, (SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE), :USR)",
                      {{"EMPR", emprId_},
                       {"ID", novo},
                       {"DESCR", Primeiros(texto, 50)},
                       {"COMENT", Primeiros(texto, 255)},
                       {"NCM", Primeiros(ncm, 60)},
                       {"UNID", Primeiros(Aparado(p.Text("unidade")), 60)},
                       {"USR", userId_}},
                      erroInsert)) {
        throw ProdutoRecusado(erroInsert);
      }
      ncmId = {empresa, std::to_string(novo)};
      // The NCM was created under the company; later products of this run
      // use the new row.
      cacheNcm[ncm] = ncmId;
    }

    // No existing group fits, so one is built from the product's codes. All four ids are fetched
    // and checked before the first insert, so an unregistered code leaves no half-built group
    // behind. Each message names the code to register and the screen for it.
    if (grupoId == -1) {
      const auto cfopId = porTipo(533, cfop);
      const auto icmsId = porTipo(539, csosn);
      const auto pisId = porTipo(536, cstPis);
      const auto cofinsId = porTipo(537, cstCofins);
      const std::string prefixo = "Omie: Verifique se o NCM " + ncm +
                                  " está configurado em Impostos e Outras Recomendações Fiscais->CF-e SAT e NFC-e\r\n";
      if (!cfopId) throw ProdutoRecusado(prefixo + "Varejon: Cadastre o CFOP " + cfop + " em Adm. Estoque->Fiscal->Cad. CFOP...");
      if (!icmsId) {
        throw ProdutoRecusado(prefixo + "Varejon: Cadastre a Sit. Trib. ICMS " + csosn +
                              " em Adm. Estoque->Fiscal->Cad. Sit. Trib. ICMS...");
      }
      if (!pisId) {
        throw ProdutoRecusado(prefixo + "Varejon: Cadastre a Sit. Trib. PIS " + cstPis +
                              " em Adm. Estoque->Fiscal->Cad. Sit. Trib. PIS...");
      }
      if (!cofinsId) {
        throw ProdutoRecusado(prefixo + "Varejon: Cadastre a Sit. Trib. COFINS " + cstCofins +
                              " em Adm. Estoque->Fiscal->Cad. Sit. Trib. COFINS...");
      }
      // The regime falls back to 1 in two cases: COALESCE covers a null column, and value_or
      // covers a company without a CONF_NFE row. A query that fails is different and refuses the
      // product.
      int regime = 1;
      try {
        regime = static_cast<int>(LerInteiro(
            PrimeiroValor("SELECT COALESCE(CNFE_REGIME_TRIBUTARIO,1) CNFE_REGIME_TRIBUTARIO\r\nFROM CONF_NFE\r\nWHERE "
                          "CNFE_EMPR_ID = :EMPR",
                          {{"EMPR", emprId_}})
                .value_or("1"),
            1));
      } catch (const std::exception& e) {
        regime = 0;
        throw ProdutoRecusado("Erro ao sincronizar o(s) Produto(s). =>" +
                              MontaMensagemErro(bplAtiva_, "Tributacao", e.what()));
      }
      // The header row goes first because the item row below carries its id in GRFI_GRFC_ID. The
      // origin is stored here, while the codes and rates are stored in the item; the group match
      // above needs both.
      const int novoGrupo = static_cast<int>(LerInteiro(GetProximoGenerator("GRUPO_FISCAL", empresa)));
      std::string erroGrupo;
      if (!ExecuteSQL("INSERT INTO GRUPO_FISCAL (GRFC_ID, GRFC_EMPR_ID, GRFC_DESCRICAO, GRFC_ATIVO, GRFC_TRIBUTACAO, "
                      "GRFC_ORIGEM_PROD, GRFC_DTA_CADASTRO, GRFC_USER_ID) VALUES (:ID, :EMPR, 'GRUPO FISCAL - OMIE "
                      "SYNC', 1, :REGIME, :ORIGEM, (SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE), :USR)",
                      {{"ID", novoGrupo}, {"EMPR", emprId_}, {"REGIME", regime}, {"ORIGEM", origemNumero},
                       {"USR", userId_}},
                      erroGrupo)) {
        throw ProdutoRecusado(erroGrupo);
      }
      const int novoItem = static_cast<int>(LerInteiro(GetProximoGenerator("GRUPO_FISCAL_ITENS", empresa)));
      // The ICMS situation goes into both the normal and the simple-regime
      // places, so that the fiscal-group query finds the group again
      // whatever the company's regime.
      if (!ExecuteSQL(
              "INSERT INTO GRUPO_FISCAL_ITENS (GRFI_ID, GRFI_EMPR_ID, GRFI_GRFC_ID, GRFI_GRFC_EMPR_ID, "
              "GRFI_GENE_EMPR_ID_CFOP, GRFI_GENE_TGEN_ID_CFOP, GRFI_GENE_ID_CFOP, GRFI_GENE_EMPR_ID_PIS, "
              "GRFI_GENE_TGEN_ID_PIS, GRFI_GENE_ID_PIS, GRFI_GENE_EMPR_ID_COFINS, GRFI_GENE_TGEN_ID_COFINS, "
              "GRFI_GENE_ID_COFINS, GRFI_GENE_EMPR_ID_ICMS_SIMP, GRFI_GENE_TGEN_ID_ICMS_SIMP, GRFI_GENE_ID_ICMS_SIMP, "
              "GRFI_GENE_EMPR_ID_ICMS, GRFI_GENE_TGEN_ID_ICMS, GRFI_GENE_ID_ICMS, GRFI_ALIQ_ICMS_SIMP, GRFI_ALIQ_ICMS, "
              "GRFI_ALIQ_PIS, GRFI_ALIQ_COFINS, GRFI_DTA_CADASTRO, GRFI_USER_ID) VALUES (:ID, :EMPR, :GRUPO, :EMPR, "
              "0, 533, :CFOP, 0, 536, :PIS, 0, 537, :COFINS, 0, 539, :ICMS, 0, 539, :ICMS, :ALIQ_ICMS, :ALIQ_ICMS, "
              ":ALIQ_PIS, :ALIQ_COFINS, (SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE), :USR)",
              {{"ID", novoItem},
               {"EMPR", emprId_},
               {"GRUPO", novoGrupo},
               {"CFOP", LerInteiro(*cfopId)},
               {"PIS", LerInteiro(*pisId)},
               {"COFINS", LerInteiro(*cofinsId)},
               {"ICMS", LerInteiro(*icmsId)},
               {"ALIQ_ICMS", aliqIcms},
               {"ALIQ_PIS", aliqPis},
               {"ALIQ_COFINS", aliqCofins},
               {"USR", userId_}},
              erroGrupo)) {
        throw ProdutoRecusado(erroGrupo);
      }
      grupoId = novoGrupo;
      // Without this entry the next product with the same tax data would miss both the cache and
      // the vector loaded at the start, and would create the same group again.
      cacheGrupos[filtro] = grupoId;
    }

    // A product can be recognised by its Omie code, its barcode or its search code. The last two
    // let a product registered locally without an Omie code be taken over instead of inserted a
    // second time; the update then stores the Omie code, by which later runs can find it.
    const std::optional<std::string> existente = PrimeiroValor(
        "SELECT FIRST 1 PROD_ID FROM (\r\nSELECT\r\n  PROD_ID\r\nFROM PRODUTOS\r\n"
        "LEFT JOIN PRODUTO_BAR PB ON (PB.PRBA_PROD_ID = PROD_ID AND PB.PRBA_PROD_EMPR_ID = PROD_EMPR_ID)\r\n"
        "LEFT JOIN PRODUTO_PESQUISA PP ON (PP.PRPQ_PROD_ID = PROD_ID AND PP.PRPQ_PROD_EMPR_ID = PROD_EMPR_ID)\r\n"
        "WHERE\r\n  (PROD_OMIE_ID = :OMIE_ID) AND (PROD_EMPR_ID = :EMPR_ID)\r\nUNION ALL\r\nSELECT\r\n  PROD_ID\r\n"
        "FROM PRODUTO_BAR PB\r\nINNER JOIN PRODUTOS ON (PROD_ID  = PB.PRBA_PROD_ID AND PROD_EMPR_ID = "
        "PB.PRBA_PROD_EMPR_ID)\r\nWHERE\r\n  (PROD_EMPR_ID = :EMPR_ID\r\nAND PB.PRBA_COD_BARRA = :COD_BARRAS)\r\n"
        "UNION ALL\r\nSELECT\r\n  PROD_ID\r\nFROM PRODUTO_PESQUISA PP\r\nLEFT JOIN PRODUTOS ON (PROD_ID = "
        "PP.PRPQ_PROD_ID AND PROD_EMPR_ID = PP.PRPQ_PROD_EMPR_ID)\r\nWHERE\r\n  (PROD_EMPR_ID = :EMPR_ID\r\nAND "
        "PP.PRPQ_COD_PESQUISA = :COD_PESQUISA)\r\n)",
        {{"EMPR_ID", emprId_}, {"OMIE_ID", codigoOmie}, {"COD_BARRAS", Aparado(p.Text("ean"))}, {"COD_PESQUISA", Aparado(p.Text("codigo"))}});
    // A new id is drawn now, not inside the insert, because the barcode, search code and price
    // statements have to name the same product.
    const std::string id = existente ? *existente : GetProximoGenerator("PRODUTO", empresa);
    // The stock and characteristic pulls work from this map. A code missing from it, such as that
    // of a refused product, is passed over there.
    produtos.Adicionar(codigoOmie, static_cast<int>(LerInteiro(id)));

    const std::string descricao = Maiusculas(RemoveAcentos(Primeiros(Aparado(p.Text("descricao")), 60)));
    const std::string abreviacao = Primeiros(descricao, 35);
    const std::string unidade = Primeiros(Maiusculas(RemoveAcentos(Aparado(p.Text("unidade")))), 3);
    // Either flag is enough to take the product off sale: bloqueado or inativo equal to S gives 0,
    // anything else gives 1.
    const int ativo = (p.Text("bloqueado") == "S" || p.Text("inativo") == "S") ? 0 : 1;
    // -1 marks a warranty that Omie did not send, and its column is then left out of the
    // statement. A warranty of 0 days is a real value and is written.
    const long long garantia = p.IsAssigned("dias_garantia") ? p.Int64("dias_garantia") : -1;
    const std::string cest = Primeiros(p.Text("cest"), 10);

    std::string sql;
    // An update touches only what Omie decides. The registration date, PROD_FLG_FRACIONADO and
    // PROD_FLG_ESTOQUE are set on insert alone, so later local changes to them survive each run. A
    // column that Omie should maintain has to be added to both branches.
    if (existente) {
      std::vector<std::string> a = {"    PROD_DESCRICAO = " + QuotedStr(descricao),
                                    "    PROD_ABREV = " + QuotedStr(abreviacao),
                                    "    PROD_UNIDADE = " + QuotedStr(unidade),
                                    "    PROD_GENE_EMPR_ID_TP_PROD = " + empresa,
                                    "    PROD_GENE_TGEN_ID_TP_PROD = 4",
                                    "    PROD_GENE_ID_TP_PROD = 1"};
      // With no family in Omie the three group columns are left out, and the product keeps the
      // group it has locally.
      if (!familiaId.id.empty()) {
        a.push_back("    PROD_GENE_EMPR_ID_GRUPO = " + familiaId.empresa);
        a.push_back("    PROD_GENE_TGEN_ID_GRUPO = 503");
        a.push_back("    PROD_GENE_ID_GRUPO = " + familiaId.id);
      }
      a.push_back("    PROD_GENE_EMPR_ID_ALQ_ECF = " + ecf.empresa);
      a.push_back("    PROD_GENE_TGEN_ID_ALQ_ECF = 5");
      a.push_back("    PROD_GENE_ID_ALQ_ECF = " + ecf.id);
      // A minimum stock of -1 is taken as no value and leaves the column alone, while 0 is
      // written. The base reduction further down follows the same rule.
      if (estoqueMinimo != -1) a.push_back("    PROD_EST_MINIMO = " + TextoDecimal(estoqueMinimo));
      a.push_back("    PROD_FLG_ATIVO = " + std::to_string(ativo));
      if (garantia != -1) a.push_back("    PROD_GARANTIA = " + std::to_string(garantia));
      a.push_back("    PROD_USER_ID = " + usuario);
      a.push_back("    PROD_GENE_EMPR_ID_NCM = " + ncmId.empresa);
      a.push_back("    PROD_GENE_TGEN_ID_NCM = 534");
      a.push_back("    PROD_GENE_ID_NCM = " + ncmId.id);
      a.push_back("    PROD_GRFC_ID = " + std::to_string(grupoId));
      a.push_back("    PROD_GRFC_EMPR_ID = " + empresa);
      if (!cest.empty()) a.push_back("    PROD_CEST = " + QuotedStr(cest));
      if (reducaoBase != -1) a.push_back("    PROD_DESC_BASEICMS = " + TextoDecimal(reducaoBase));
      // Together with PROD_OMSY_ID this marks the product as seen by this run. The closing
      // statement switches off the products of emprId that carry a different syncId.
      a.push_back("    PROD_OMSY_EMPR_ID = " + std::to_string(emprId));
      a.push_back("    PROD_OMSY_ID = " + std::to_string(syncId));
      a.push_back("    PROD_OMIE_ID = " + QuotedStr(codigoOmie));
      sql = "update PRODUTOS set";
      // The comma follows every entry but the last, so optional entries can be left out freely.
      // The blanks at the start of each entry keep the first one apart from the word set.
      for (size_t i = 0; i < a.size(); ++i) sql += a[i] + (i + 1 < a.size() ? "," : "");
      sql += "where (PROD_ID = " + id + ") and      (PROD_EMPR_ID = " + empresa + ");";
    } else {
      // Column and value are kept as pairs, so an optional column cannot shift the values that
      // follow it. The loop below writes both lists in the same order.
      std::vector<std::pair<std::string, std::string>> c = {{"PROD_ID", id},
                                                            {"PROD_EMPR_ID", empresa},
                                                            {"PROD_DESCRICAO", QuotedStr(descricao)},
                                                            {"PROD_ABREV", QuotedStr(abreviacao)},
                                                            {"PROD_UNIDADE", QuotedStr(unidade)},
                                                            {"PROD_GENE_EMPR_ID_TP_PROD", empresa},
                                                            {"PROD_GENE_TGEN_ID_TP_PROD", "4"},
                                                            {"PROD_GENE_ID_TP_PROD", "1"}};
      if (!familiaId.id.empty()) {
        c.insert(c.end(), {{"PROD_GENE_EMPR_ID_GRUPO", familiaId.empresa},
                           {"PROD_GENE_TGEN_ID_GRUPO", "503"},
                           {"PROD_GENE_ID_GRUPO", familiaId.id}});
      }
      c.insert(c.end(), {{"PROD_GENE_EMPR_ID_ALQ_ECF", ecf.empresa},
                         {"PROD_GENE_TGEN_ID_ALQ_ECF", "5"},
                         {"PROD_GENE_ID_ALQ_ECF", ecf.id}});
      if (estoqueMinimo != -1) c.emplace_back("PROD_EST_MINIMO", TextoDecimal(estoqueMinimo));
      c.emplace_back("PROD_FLG_ATIVO", std::to_string(ativo));
      if (garantia != -1) c.emplace_back("PROD_GARANTIA", std::to_string(garantia));
      c.insert(c.end(), {{"PROD_FLG_FRACIONADO", "0"},
                         {"PROD_DTA_CADASTRO", kAgora},
                         {"PROD_USER_ID", usuario},
                         {"PROD_GENE_EMPR_ID_NCM", ncmId.empresa},
                         {"PROD_GENE_TGEN_ID_NCM", "534"},
                         {"PROD_GENE_ID_NCM", ncmId.id},
                         {"PROD_GRFC_ID", std::to_string(grupoId)},
                         {"PROD_GRFC_EMPR_ID", empresa}});
      if (!cest.empty()) c.emplace_back("PROD_CEST", QuotedStr(cest));
      if (reducaoBase != -1) c.emplace_back("PROD_DESC_BASEICMS", TextoDecimal(reducaoBase));
      c.insert(c.end(), {{"PROD_OMSY_EMPR_ID", std::to_string(emprId)},
                         {"PROD_OMSY_ID", std::to_string(syncId)},
                         {"PROD_OMIE_ID", QuotedStr(codigoOmie)},
                         {"PROD_FLG_ESTOQUE", "1"}});
      std::string colunas, valores;
      for (size_t i = 0; i < c.size(); ++i) {
        colunas += (i ? ", " : "") + c[i].first;
        valores += (i ? "," : "") + c[i].second;
      }
      sql = "INSERT INTO PRODUTOS (" + colunas + ")  VALUES (" + valores + ");";
    }
    lista.push_back(std::move(sql));

    const std::string ean = Aparado(p.Text("ean"));
    // An empty barcode in Omie removes the local ones. Otherwise the inner select reuses the
    // product's existing row: with PRBA_ID 7 on file, row 7 is matched and overwritten; with none,
    // the generator gives a new id, nothing matches and the row is inserted.
    if (ean.empty()) {
      barras.push_back("DELETE FROM PRODUTO_BAR WHERE PRBA_PROD_ID = " + id + " AND PRBA_PROD_EMPR_ID = " + empresa + ";");
    } else {
      barras.push_back(
          "update or insert into PRODUTO_BAR (PRBA_ID, PRBA_PROD_ID, PRBA_PROD_EMPR_ID, PRBA_COD_BARRA, "
          "PRBA_DTA_CADASTRO, PRBA_USER_ID) values (COALESCE((SELECT FIRST 1 PRODUTO_BAR.PRBA_ID FROM PRODUTO_BAR WHERE "
          "PRBA_PROD_EMPR_ID = " +
          empresa + " AND PRBA_PROD_ID = " + id + "),GEN_ID(GEN_PRODUTO_BAR_" + empresa + ",1))," + id + ", " +
          empresa + ", " + QuotedStr(Primeiros(ean, 30)) + ", " + kAgora + ", " + usuario +
          ") matching (PRBA_ID, PRBA_PROD_ID, PRBA_PROD_EMPR_ID);");
    }
    // Handled like the barcode: an empty code deletes the product's search codes, and any other
    // replaces the one on file or is inserted.
    const std::string pesquisa = Aparado(p.Text("codigo"));
    if (pesquisa.empty()) {
      pesquisas.push_back("DELETE FROM PRODUTO_PESQUISA WHERE PRPQ_PROD_ID = " + id + " AND PRPQ_PROD_EMPR_ID = " +
                          empresa + ";");
    } else {
      pesquisas.push_back(
          "update or insert into PRODUTO_PESQUISA (PRPQ_ID, PRPQ_EMPR_ID, PRPQ_PROD_ID, PRPQ_PROD_EMPR_ID, "
          "PRPQ_COD_PESQUISA, PRPQ_DTA_CADASTRO, PRPQ_USER_ID) values (COALESCE((SELECT FIRST 1 "
          "PRODUTO_PESQUISA.PRPQ_ID FROM PRODUTO_PESQUISA WHERE PRPQ_PROD_EMPR_ID = " +
          empresa + " AND PRPQ_PROD_ID = " + id + "),GEN_ID(GEN_PRODUTO_PESQUISA_" + empresa + ",1))," + empresa +
          ", " + id + ", " + empresa + ", " + QuotedStr(Primeiros(pesquisa, 60)) + ", " + kAgora + ", " + usuario +
          ") matching (PRPQ_ID, PRPQ_PROD_ID, PRPQ_PROD_EMPR_ID);");
    }

    // All four prices start from the same unit price, and each percentage works on that price
    // rather than on an already reduced one. For a price of 10.00, 10 percent gives 9.00 and -5
    // percent gives 10.50.
    double final_ = valorUnitario, minimo = valorUnitario, especial = valorUnitario, varejo = valorUnitario;
    if (cfg.automatico) {
      auto desconto = [](double preco, double perc) { return perc != 0 ? preco - preco * perc / 100 : preco; };
      final_ = desconto(final_, cfg.descFinal);
      minimo = desconto(minimo, cfg.descMinimo);
      especial = desconto(especial, cfg.descEspecial);
      varejo = desconto(varejo, cfg.descAtacado);
      // Rounding comes last, on the reduced price. Rounding earlier would leave new fractions
      // behind once the percentage is taken off.
      if (cfg.arredonda) {
        final_ = ArredondarPar(final_);
        minimo = ArredondarPar(minimo);
        especial = ArredondarPar(especial);
        varejo = ArredondarPar(varejo);
      }
    }
    // The inner select looks for the product's price in the default table, so a repeated run
    // overwrites that row instead of adding another. The validity starts today and ends 100000
    // later; Firebird counts a bare number added to a timestamp as days, which makes about 273
    // years.
    precos.push_back(
        "update or insert into TAB_PRECO (TPRC_ID, TPRC_EMPR_ID, TPRC_GENE_EMPR_ID_TAB_PRC, "
        "TPRC_GENE_TGEN_ID_TAB_PRC,TPRC_GENE_ID_TAB_PRC, TPRC_PROD_ID, TPRC_PROD_EMPR_ID,TPRC_DTA_VIGENCIA, "
        "TPRC_DTA_VALIDADE,TPRC_PRC_FINAL, TPRC_PRC_ESP, TPRC_PRC_VAREJO, TPRC_PRC_MINIMO,TPRC_OMSY_EMPR_ID, "
        "TPRC_OMSY_ID, TPRC_DTA_CADASTRO, TPRC_USER_ID)values (COALESCE ((SELECT TPRC_ID FROM TAB_PRECO WHERE "
        "TPRC_GENE_EMPR_ID_TAB_PRC = " +
        empresa + " AND TPRC_GENE_TGEN_ID_TAB_PRC = 514 AND TPRC_GENE_ID_TAB_PRC = " + *tabelaPadrao +
        " AND TPRC_PROD_EMPR_ID = " + empresa + " AND TPRC_PROD_ID = " + id + "), GEN_ID(GEN_TAB_PRECO_" + empresa +
        ",1))," + empresa + "," + empresa + ",514," + *tabelaPadrao + "," + id + "," + empresa + "," + kHoje + "," +
        kAgora + "+100000," + TextoDecimal(final_) + "," + TextoDecimal(especial) + "," + TextoDecimal(varejo) + "," +
        TextoDecimal(minimo) + "," + std::to_string(emprId) + "," + std::to_string(syncId) + "," + kAgora + "," +
        usuario +
        ") matching (TPRC_ID, TPRC_EMPR_ID, TPRC_GENE_EMPR_ID_TAB_PRC, TPRC_GENE_TGEN_ID_TAB_PRC, "
        "TPRC_GENE_ID_TAB_PRC, TPRC_PROD_ID, TPRC_PROD_EMPR_ID);");
  };

  // -1 means the page count is still unknown. It is read from the first answer. With 3 pages the
  // loop requests 1, 2 and 3 and stops because 3 < 3 is false; with a count of 0 it stops after
  // the first request.
  long long total = -1;
  long long pagina = 0;
  long long contador = 0;
  bool falhou = false;
  do {
    ++pagina;
    SoapMessage pedido(ProdutosCadastroPort(), "produto_servico_list_request");
    pedido.SetInt64("pagina", pagina);
    pedido.SetInt64("registros_por_pagina", 50);
    pedido.SetText("apenas_importado_api", "N");
    // Only products flagged for the point of sale are requested. One that loses the flag drops out
    // of the listing, keeps its old mark and is switched off by the closing statement.
    pedido.SetText("filtrar_apenas_omiepdv", "S");
    std::string erroPagina;
    auto resposta =
        ChamarListagem("httpListarProdutos", ProdutosCadastroPort(), "ListarProdutos", pedido, "ListarProdutos",
                       "registros", erroPagina);
    if (!resposta) {
      // An answer of no records ends the loop as a normal, complete listing, so the closing
      // statement still runs. Any other error is passed to the caller and sets falhou. In both
      // cases the statements collected from earlier pages are returned.
      if (erroPagina.find("Nenhum registro") == std::string::npos) {
        erro = erroPagina;
        falhou = true;
      }
      break;
    }
    auto progresso = [&] {
      Progresso("\r\nProdutos - Página " + std::to_string(pagina) + "/" + std::to_string(total) + "\r\nProduto " +
                std::to_string(contador) + "/" + std::to_string(resposta->Int64("total_de_registros")));
    };
    if (total == -1) {
      total = resposta->Int64("total_de_paginas");
      progresso();
    }
    for (const auto& p : resposta->List("produto_servico_cadastro")) {
      // Only ProdutoRecusado is handled here, and it costs just the one product. Any other
      // exception leaves the loop and the method, since it says nothing about this product in
      // particular.
      try {
        processar(*p);
      } catch (const ProdutoRecusado& e) {
        GravaLog("OmieGerarSyncSQL " + p->Text("descricao") + "\r\n" + e.what());
        recusados.push_back(std::to_string(p->Int64("codigo_produto")));
      }
      // Refused products are counted too, so the progress can reach the total that Omie reports.
      ++contador;
    }
    progresso();
  } while (pagina < total);

  listagemCompleta_ = !falhou;
  // Products not listed in this run leave the till, but only when every
  // page was read: a failed page must not take products off sale.
  if (listagemCompleta_) {
    // A product Omie still lists is no product gone from Omie, even when
    // this run could not take it (a register entry missing here, fiscal data
    // missing there): it keeps this batch's mark and stays on sale.
    for (const std::string& codigo : recusados) {
      // Has to stand before the closing update in the list. Only the mark is renewed: name, price
      // and the active flag stay as they were. A code that was never stored locally matches no
      // row.
      lista.push_back("UPDATE PRODUTOS SET PROD_OMSY_EMPR_ID = " + std::to_string(emprId) + ", PROD_OMSY_ID = " +
                      std::to_string(syncId) + " WHERE PROD_OMIE_ID = " + QuotedStr(codigo) + " AND PROD_EMPR_ID = " +
                      empresa + ";");
    }
    // Suppose the last run was 41 and this one is 42. Products taken or refused now carry 42, and
    // those no longer listed still carry 41 and become inactive. Products without a mark are left
    // alone, because a comparison with null is not true in SQL.
    lista.push_back("UPDATE PRODUTOS SET PROD_FLG_ATIVO = 0 WHERE PROD_OMSY_EMPR_ID = " + std::to_string(emprId) +
                    " AND PROD_OMSY_ID <> " + std::to_string(syncId) + ";");
  }
  return lista;
}

}  // namespace shared::omie
