/*
 * Loads the current company's payment terms and the forms it may use, writes a chosen form into a
 * term's row and completes new rows before they are stored. Abre comes first, since it gives both
 * sets their SQL and the company's id. A form then reaches a row from the search or from a typed
 * code, and both paths end in Preenche. Posting an inserted row runs AntesDeGravar, which draws
 * its key, and Grava sends the posted rows in one transaction.
 */
#include "packages/registers/paymentterms/dm_paymentterms.h"

#include <string>
#include <vector>

#include "packages/registers/common/busca_codigo.h"
#include "platform/core/ascii_text.h"
#include "platform/core/dialogs.h"

namespace packages::paymentterms {

namespace db = platform::db;

namespace {

// A form is identified by company, type and id together, so the join compares all three. A null in
// any of the term's three columns matches nothing: the row drops out of this result but stays in
// the table.
constexpr char kSqlPaymentterms[] =
    "SELECT P.COPA_ID, P.COPA_EMPR_ID, P.COPA_DESCRICAO, P.COPA_QTDE_PARCELAS, P.COPA_JUROS,\n"
    "  P.COPA_GENE_EMPR_ID_FORMA_PGTO, P.COPA_GENE_TGEN_ID_FORMA_PGTO, P.COPA_GENE_ID_FORMA_PGTO,\n"
    "  P.COPA_DTA_CADASTRO, P.COPA_USER_ID, CAST(FPGTO.GENE_DESCR AS VARCHAR(50)) FORMA_PAGAMENTO\n"
    "FROM PAYMENTTERMS P\n"
    "INNER JOIN GENERICA FPGTO ON FPGTO.GENE_EMPR_ID = P.COPA_GENE_EMPR_ID_FORMA_PGTO\n"
    "  AND FPGTO.GENE_TGEN_ID = P.COPA_GENE_TGEN_ID_FORMA_PGTO AND FPGTO.GENE_ID = P.COPA_GENE_ID_FORMA_PGTO\n"
    "WHERE COPA_EMPR_ID =:EMPR_ID";
// Company 0 and type 6 are the same constants that Preenche and AntesDeGravar write into a term.
// Change them together, or a chosen form no longer joins in kSqlPaymentterms.
constexpr char kSqlFormas[] =
    "SELECT GENE_ID, GENE_TGEN_ID, GENE_DESCR FROM GENERICA\n"
    "WHERE GENE_EMPR_ID = 0\n"
    "AND GENE_TGEN_ID = 6\n"
    "AND GENE_ID IN (SELECT CONF_SISTEMA_PAGTO.CSPG_GENE_ID_TP_PAGTO FROM CONF_SISTEMA_PAGTO "
    "WHERE CONF_SISTEMA_PAGTO.CSPG_EMPR_ID =:EMPR_ID)\n"
    "ORDER BY GENE_DESCR";
// The order matters: Preenche reads the first value as the id and the second as the description.
constexpr char kCampos[] = "GENE_ID;GENE_DESCR";

// Writes a chosen form (id, description) into the row, or empties the four
// reference fields when nothing was chosen.
bool Preenche(db::DataSet& ds, size_t linha, const std::vector<std::string>& valores) {
  // Both kCampos values are needed, so a shorter answer counts as no choice; this also keeps
  // valores[1] in range.
  if (valores.size() < 2) {
    for (const char* campo : {"COPA_GENE_EMPR_ID_FORMA_PGTO", "COPA_GENE_ID_FORMA_PGTO",
                              "COPA_GENE_TGEN_ID_FORMA_PGTO", "FORMA_PAGAMENTO"}) {
      ds.Set(linha, campo, db::Value());
    }
    return false;
  }
  ds.Set(linha, "COPA_GENE_EMPR_ID_FORMA_PGTO", int64_t{0});
  ds.Set(linha, "COPA_GENE_ID_FORMA_PGTO", registers::ValorDoCampo(ds, "COPA_GENE_ID_FORMA_PGTO", valores[0]));
  ds.Set(linha, "COPA_GENE_TGEN_ID_FORMA_PGTO", int64_t{6});
  ds.Set(linha, "FORMA_PAGAMENTO", valores[1]);
  return true;
}

}  // namespace

TDmPaymentterms::TDmPaymentterms(TFuncoes& funcoes)
    : cdsPaymentterms("PAYMENTTERMS", {"COPA_ID", "COPA_EMPR_ID"}),
      cdsPesquisaFormaPagamento("GENERICA", {"GENE_TGEN_ID", "GENE_ID"}),
      funcoes_(funcoes) {
  // Rows are found by the two key fields named above. The company has to be one of them, because
  // two companies may both have a term 5.
  cdsPaymentterms.SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
  cdsPesquisaFormaPagamento.SetFieldDisplays({{"GENE_ID", "Código"}, {"GENE_DESCR", "Descrição"}});
  // The callbacks capture this, so a copied object would carry callbacks still bound to the first
  // one; the header deletes copying.
  cdsPaymentterms.OnNewRecord = [this](db::DataSet& ds, size_t linha) { NovoRegistro(ds, linha); };
  cdsPaymentterms.BeforePost = [this](db::DataSet& ds, size_t linha) { AntesDeGravar(ds, linha); };
  // Runs during Grava for a refused row and only informs the user; the change stays in the set and
  // can be saved again.
  cdsPaymentterms.OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
    funcoes_.Alerta("Erro ao salvar as informações do técnico.\r[" + platform::ToUpper(conflito.message) + "]",
                    platform::kAlertaInformacao);
  };
}

void TDmPaymentterms::Abre() {
  // Read anew on each call, so a change of company takes effect at the next Abre.
  const db::Params params = {{"EMPR_ID", int64_t{funcoes_.Emp_ID()}}};
  cdsPaymentterms.SetCommandText(kSqlPaymentterms, params);
  cdsPesquisaFormaPagamento.SetCommandText(kSqlFormas, params);
  funcoes_.EmTransacao([&](db::Transaction& t) {
    cdsPaymentterms.Open(t);
    cdsPesquisaFormaPagamento.Open(t);
  });
}

// Giving up the search is written to the row as well: a form it already had is removed and the
// result is false.
bool TDmPaymentterms::EscolheFormaPagamento(size_t linha) {
  const std::string resultado = funcoes_.Busca_Registro(cdsPesquisaFormaPagamento, kCampos, "");
  return Preenche(cdsPaymentterms, linha, registers::ValoresEscolhidos(cdsPesquisaFormaPagamento, kCampos, resultado));
}

// "3" is looked up as GENE_ID=3 among the enabled forms loaded by Abre, so a form that exists but
// is not enabled is not found. An empty text skips the lookup and clears the fields without a
// warning.
bool TDmPaymentterms::SaiCodigoFormaPagamento(size_t linha, std::string_view texto) {
  const std::string resultado =
      texto.empty() ? std::string()
                    : registers::BuscaPorCodigo(funcoes_, cdsPesquisaFormaPagamento, kCampos, "(GENE_ID={})", texto);
  const bool achou =
      Preenche(cdsPaymentterms, linha, registers::ValoresEscolhidos(cdsPesquisaFormaPagamento, kCampos, resultado));
  // Only the forms the company enabled may be chosen: the code is cleared,
  // and the user learns why and where the forms are enabled.
  if (!achou && !texto.empty()) {
    funcoes_.Alerta("Forma pagamento: o código \"" + std::string(texto) +
                        "\" não é uma forma de pagamento habilitada para esta empresa; o campo foi limpo.\r"
                        "Escolha uma das formas habilitadas no botão ao lado, ou habilite a forma em "
                        "Configurações do Sistema, aba \"7.Formas Pagto\".",
                    platform::kAlertaAviso);
  }
  return achou;
}

// The result is dropped because refused rows are reported through OnReconcileError; afterwards
// cdsPaymentterms.HasChanges() tells whether something is still pending.
void TDmPaymentterms::Grava() {
  funcoes_.EmTransacao([&](db::Transaction& t) { (void)cdsPaymentterms.ApplyUpdates(t, db::kNoErrorLimit); });
}

void TDmPaymentterms::NovoRegistro(db::DataSet& ds, size_t linha) {
  ds.Set(linha, "COPA_DTA_CADASTRO",
         db::Value(db::Timestamp{shared::TFuncoes::DataServidor(*funcoes_.Conexao(), false)}));
}

void TDmPaymentterms::AntesDeGravar(db::DataSet& ds, size_t linha) {
  // A changed row leaves here, so it keeps its key and creator and draws no generator value.
  if (ds.State(linha) != db::RowState::kInserted) return;
  // Set even when no form was chosen. Such a term is stored as company 0, type 6 and a null form
  // id, and that null keeps it out of the list.
  ds.Set(linha, "COPA_GENE_EMPR_ID_FORMA_PGTO", int64_t{0});
  ds.Set(linha, "COPA_GENE_TGEN_ID_FORMA_PGTO", int64_t{6});
  // A key that cannot be drawn refuses the post instead of storing none.
  ds.Set(linha, "COPA_ID", funcoes_.ObterSequenciaId("PAYMENTTERMS", std::to_string(funcoes_.Emp_ID())));
  ds.Set(linha, "COPA_EMPR_ID", int64_t{funcoes_.Emp_ID()});
  ds.Set(linha, "COPA_USER_ID", int64_t{funcoes_.Usr_ID()});
}

}  // namespace packages::paymentterms
