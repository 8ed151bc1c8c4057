/*
 * Reads the current company's label layouts and label types into two data sets and writes changed
 * layouts back. The constructor hooks the layout data set, so a row gets its defaults when it is
 * appended and its key and date when it is posted, whichever caller does it. Posted rows wait in
 * memory until AplicaAlteracoes sends them to the database; when no row is refused, it reads the
 * list again.
 */
#include "packages/labels/etiquetas/dm_etiquetas.h"

#include <stdexcept>

#include "platform/db/error.h"
#include "platform/db/transaction.h"

namespace packages::labels {

namespace {

using platform::db::DataSet;
using platform::db::RowState;
using platform::db::Value;

// The layouts of a company, without the type-less ones (inner join).
const char* const kSqlEtiquetasCadastro =
    "SELECT E.ETIQ_ID, E.ETIQ_EMPR_ID, E.ETIQ_GENE_EMPR_ID_TP_ETIQUETA, E.ETIQ_GENE_TGEN_ID_TP_ETIQUETA,\n"
    "       E.ETIQ_GENE_ID_TP_ETIQUETA, E.ETIQ_DESCRICAO, E.ETIQ_QTDE_COLUNAS, E.ETIQ_QTDE_CARACTERES_LINHA,\n"
    "       E.ETIQ_CONTEUDO, E.ETIQ_USER_ID, E.ETIQ_DTA_CADASTRO, TIPO.GENE_DESCR TIPO_ETIQUETA\n"
    "FROM ETIQUETAS E\n"
    "INNER JOIN GENERICA TIPO ON TIPO.GENE_EMPR_ID = E.ETIQ_GENE_EMPR_ID_TP_ETIQUETA\n"
    "                        AND TIPO.GENE_TGEN_ID = E.ETIQ_GENE_TGEN_ID_TP_ETIQUETA\n"
    "                        AND TIPO.GENE_ID      = E.ETIQ_GENE_ID_TP_ETIQUETA\n"
    "WHERE ETIQ_EMPR_ID = :EMPR_ID\n"
    "ORDER BY E.ETIQ_ID";

// The 38 is kTgenTipoEtiqueta written out; change both together, or new layouts would point to
// another group of types than the one offered here.
const char* const kSqlTiposEtiqueta =
    "SELECT GENE_ID, GENE_DESCR FROM GENERICA\n"
    "WHERE GENE_EMPR_ID = :EMPR_ID\n"
    "  AND GENE_TGEN_ID = 38\n"
    "ORDER BY GENE_DESCR";

// Throws a usage error when the helper has no connection or a closed one, so callers can build
// their transaction on the result without a check.
platform::db::Connection& ConexaoDe(shared::TFuncoes& funcoes) {
  platform::db::Connection* c = funcoes.Conexao();
  if (c == nullptr || !c->IsOpen()) {
    throw platform::db::DbError(platform::db::ErrorKind::kUsage, "etiquetas: sem conexão com o banco de dados");
  }
  return *c;
}

}  // namespace

TDmEtiquetas::TDmEtiquetas(shared::TFuncoes& funcoes)
    : funcoes_(funcoes),
      cdsEtiquetas_("ETIQUETAS", {"ETIQ_ID", "ETIQ_EMPR_ID"}),
      cdsTipoEtiqueta_("GENERICA", {"GENE_ID"}) {
  // The hooks keep this, so the module must stay at one address while its data set is in use.
  cdsEtiquetas_.BeforePost = [this](DataSet& ds, size_t row) { AntesDeGravar(ds, row); };
  cdsEtiquetas_.OnNewRecord = [this](DataSet& ds, size_t row) { NovoLayout(ds, row); };
  // The provider of the layouts finds rows by their key alone.
  cdsEtiquetas_.SetUpdateMode(platform::db::UpdateMode::kWhereKeyOnly);
  cdsTipoEtiqueta_.SetFieldDisplays({{"GENE_ID", "Código"}, {"GENE_DESCR", "Tipo Etiqueta"}});
}

void TDmEtiquetas::AbreEtiquetas() {
  platform::db::TransactionOptions leitura;
  leitura.readOnly = true;
  platform::db::Transaction t(ConexaoDe(funcoes_), leitura);
  cdsEtiquetas_.Open(t, kSqlEtiquetasCadastro, {{"EMPR_ID", funcoes_.Emp_ID()}});
  t.Commit();
}

void TDmEtiquetas::AbreTiposEtiqueta() {
  platform::db::TransactionOptions leitura;
  leitura.readOnly = true;
  platform::db::Transaction t(ConexaoDe(funcoes_), leitura);
  cdsTipoEtiqueta_.Open(t, kSqlTiposEtiqueta, {{"EMPR_ID", funcoes_.Emp_ID()}});
  t.Commit();
}

size_t TDmEtiquetas::NovoRegistro() { return cdsEtiquetas_.Append(); }

void TDmEtiquetas::NovoLayout(DataSet& ds, size_t row) {
  ds.Set(row, "ETIQ_EMPR_ID", funcoes_.Emp_ID());
  ds.Set(row, "ETIQ_USER_ID", funcoes_.Usr_ID());
  ds.Set(row, "ETIQ_GENE_TGEN_ID_TP_ETIQUETA", kTgenTipoEtiqueta);
  ds.Set(row, "ETIQ_GENE_EMPR_ID_TP_ETIQUETA", 0);
  // As long as GENERICA has no row 0/38/-1, a layout saved with this default is stored but not
  // listed, because the list query joins the type.
  ds.Set(row, "ETIQ_GENE_ID_TP_ETIQUETA", -1);
}

void TDmEtiquetas::AntesDeGravar(DataSet& ds, size_t row) {
  // A new row has no key until its first post; a later post keeps it.
  if (ds.Get(row, "ETIQ_ID").IsNull()) {
    const std::string seq = funcoes_.ObterSequencia("ETIQUETAS", std::to_string(funcoes_.Emp_ID()), false);
    size_t usado = 0;
    int64_t id = 0;
    try {
      // stoll stops at the first character that is no digit, so usado is compared with the whole
      // length: "12" gives 2 of 2 and passes, "12a" gives 2 of 3 and is refused. An empty text
      // leaves usado at 0, equal to its size, and so needs a test of its own.
      id = std::stoll(seq, &usado);
    } catch (const std::exception&) {
      usado = 0;
    }
    // ObterSequencia already showed why; refusing the post keeps the row in edit.
    if (seq.empty() || usado != seq.size()) throw std::runtime_error("sequência ETIQUETAS indisponível");
    ds.Set(row, "ETIQ_ID", id);
  }
  // This stands outside the test for a new row, so editing an old layout moves its date too.
  ds.Set(row, "ETIQ_DTA_CADASTRO",
         platform::db::Timestamp{shared::TFuncoes::DataServidor(ConexaoDe(funcoes_), true)});
}

std::vector<std::string> TDmEtiquetas::AplicaAlteracoes() {
  std::vector<std::string> recusas;
  cdsEtiquetas_.OnReconcileError = [&recusas](DataSet&, const platform::db::ApplyConflict& c) {
    recusas.push_back(c.message);
  };
  platform::db::Transaction t(ConexaoDe(funcoes_));
  // Without an error limit, the rows after a refused one are still tried, and the commit keeps
  // those that went through.
  platform::db::ApplyResult resultado = cdsEtiquetas_.ApplyUpdates(t, platform::db::kNoErrorLimit);
  t.Commit();
  cdsEtiquetas_.OnReconcileError = nullptr;
  // The conflicts in the result are used only when the handler collected nothing, so a refusal is
  // not reported twice.
  if (recusas.empty()) {
    for (const auto& c : resultado.conflicts) recusas.push_back(c.message);
  }
  // Stored rows show as the list lists them (a layout without a type drops out).
  if (recusas.empty()) AbreEtiquetas();
  return recusas;
}

}  // namespace packages::labels
