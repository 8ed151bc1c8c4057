/*
 * Fills the data sets behind the label form. Every opening goes through Abre, which takes the
 * connection from the helper again and wraps the query in a read-only transaction of its own. The
 * search lists other than the price tables use the company given by EmpresaDasListas, while the
 * price tables use the current company. The two browse data sets take their company or filter from
 * the caller.
 */
#include "packages/labels/productlabelreport/dm_etiquetas_produtos.h"

#include "platform/db/error.h"

namespace packages::labels {

namespace {

platform::db::TransactionOptions Leitura() {
  platform::db::TransactionOptions o;
  o.readOnly = true;
  return o;
}

// Checked at each opening, not once at construction: a missing or closed connection ends in a
// kUsage error before a transaction is begun on it.
platform::db::Connection& ConexaoDe(shared::TFuncoes& funcoes) {
  platform::db::Connection* c = funcoes.Conexao();
  if (c == nullptr || !c->IsOpen()) {
    throw platform::db::DbError(platform::db::ErrorKind::kUsage, "etiquetas: sem conexão com o banco de dados");
  }
  return *c;
}

}  // namespace

TDMEtiquetasProdutos::TDMEtiquetasProdutos(shared::TFuncoes& funcoes)
    : funcoes_(funcoes),
      cdsPesq_Produtos_("PRODUTOS", {"ID", "PROD_ID"}),
      cdsEtiquetas_("ETIQUETAS", {"ETIQ_ID", "ETIQ_EMPR_ID"}),
      cdsGrupoProduto_("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsPesq_Marca_Equip_("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsPesq_Modelo_Equip_("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsPesqTabPreco_("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsProdutos_("PRODUTOS", {"ID", "PROD_ID"}),
      cdsCodBarraSeq_("PRODUTO_BAR_SEQ", {"PRBS_COD_BARRA"}) {
  // How the lookups read in the search window.
  cdsPesq_Produtos_.SetFieldDisplays(
      {{"PROD_ID", "Código"}, {"PROD_DESCRICAO", "Produto"}, {"PROD_UNIDADE", "Unid."}, {"SAIB_ID", "Cödigo Saib"}});
  cdsEtiquetas_.SetFieldDisplays({{"ETIQ_ID", "Código"},
                                  {"ETIQ_DESCRICAO", "Descrição"},
                                  {"ETIQ_QTDE_COLUNAS", "Colunas"},
                                  {"ETIQ_QTDE_CARACTERES_LINHA", "Caracteres por Coluna"}});
  // These four data sets have the same GENERICA key and show the same two columns, so one set of
  // captions serves them all.
  for (platform::db::DataSet* lista : {&cdsGrupoProduto_, &cdsPesq_Marca_Equip_, &cdsPesq_Modelo_Equip_, &cdsPesqTabPreco_}) {
    lista->SetFieldDisplays({{"GENE_ID", "Código"}, {"GENE_DESCR", "Descrição"}});
  }
}

void TDMEtiquetasProdutos::Abre(platform::db::DataSet& dataSet, const char* sql, const platform::db::Params& params) {
  platform::db::Transaction t(ConexaoDe(funcoes_), Leitura());
  dataSet.Open(t, sql, params);
  // Not reached when Open throws: the error goes straight to the caller.
  t.Commit();
}

int32_t TDMEtiquetasProdutos::EmpresaDasListas() { return funcoes_.GetIntegracao() ? 0 : funcoes_.Emp_ID(); }

void TDMEtiquetasProdutos::AbreListas() {
  // Read once, so that the five lists of one call belong to the same company.
  const int32_t empresa = EmpresaDasListas();
  Abre(cdsPesq_Produtos_, kSqlPesqProdutos, {{"PROD_EMPR_ID", empresa}});
  Abre(cdsEtiquetas_, kSqlEtiquetas, {{"EMPR_ID", empresa}});
  // Groups, brands and models run the same SQL and differ only in TGEN_ID: 503, 522 and 523.
  Abre(cdsGrupoProduto_, kSqlGenericaPorTipo, {{"GENE_EMPR_ID", empresa}, {"TGEN_ID", 503}});
  Abre(cdsPesq_Marca_Equip_, kSqlGenericaPorTipo, {{"GENE_EMPR_ID", empresa}, {"TGEN_ID", 522}});
  Abre(cdsPesq_Modelo_Equip_, kSqlGenericaPorTipo, {{"GENE_EMPR_ID", empresa}, {"TGEN_ID", 523}});
}

void TDMEtiquetasProdutos::AbrePesqTabPreco() {
  // The price tables are always the current company's, whatever the sharing.
  Abre(cdsPesqTabPreco_, kSqlPesqTabPreco, {{"EMPR_ID", funcoes_.Emp_ID()}});
}

void TDMEtiquetasProdutos::AbreProdutos(int32_t empresa, int32_t tabelaPreco) {
  Abre(cdsProdutos_, kSqlProdutos, {{"EMPR_ID", empresa}, {"TAB_PRECO", tabelaPreco}});
}

void TDMEtiquetasProdutos::AbreCodBarraSeq(const FiltroCodBarraSeq& filtro) {
  // The command must stay alive through the call, since c_str() points into its string.
  const ComandoSql comando = MontaSqlCodBarraSeq(filtro);
  Abre(cdsCodBarraSeq_, comando.sql.c_str(), comando.params);
}

}  // namespace packages::labels
