/*
 * Reads the ICMS rates together with both state descriptions, fills one side of a row from a state
 * lookup, and sends posted rows to the database in a transaction. The two lookup routes, picking
 * from a list and typing a code, end in the same four target fields chosen by Destinos. Rows
 * without a key are stopped at post time, while database refusals surface later, during Grava.
 * Both are reported through funcoes_, which has to outlive the module.
 */
#include "packages/registers/stateicms/dm_stateicms.h"

#include <string>
#include <vector>

#include "packages/common/abort_silencioso.h"
#include "packages/registers/common/busca_codigo.h"
#include "platform/core/dialogs.h"
#include "platform/db/statement.h"

namespace packages::stateicms {

namespace db = platform::db;

namespace {

// Each state is matched on its full three-part GENERICA key, not on GENE_ID alone. Rows with the
// same origin come back in no fixed order, since only the origin's description is sorted.
constexpr char kSqlIcms[] =
    "SELECT ICMS.ICMS_ID, ICMS.ICMS_GENE_EMPR_ID_UF_ORI, ICMS.ICMS_GENE_TGEN_ID_UF_ORI, ICMS.ICMS_GENE_ID_UF_ORI,\n"
    "  ICMS.ICMS_GENE_EMPR_ID_UF_DES, ICMS.ICMS_GENE_TGEN_ID_UF_DES, ICMS.ICMS_GENE_ID_UF_DES,\n"
    "  ICMS.ICMS_VALOR_ALIQUOTA,\n"
    "  CAST(UF_ORI.GENE_DESCR AS VARCHAR(50)) ESTADO_ORIGEM, CAST(UF_DES.GENE_DESCR AS VARCHAR(50)) ESTADO_DESTINO\n"
    "FROM ICMS\n"
    "INNER JOIN GENERICA UF_ORI ON UF_ORI.GENE_EMPR_ID = ICMS.ICMS_GENE_EMPR_ID_UF_ORI\n"
    "  AND UF_ORI.GENE_TGEN_ID = ICMS.ICMS_GENE_TGEN_ID_UF_ORI AND UF_ORI.GENE_ID = ICMS.ICMS_GENE_ID_UF_ORI\n"
    "INNER JOIN GENERICA UF_DES ON UF_DES.GENE_EMPR_ID = ICMS.ICMS_GENE_EMPR_ID_UF_DES\n"
    "  AND UF_DES.GENE_TGEN_ID = ICMS.ICMS_GENE_TGEN_ID_UF_DES AND UF_DES.GENE_ID = ICMS.ICMS_GENE_ID_UF_DES\n"
    "ORDER BY UF_ORI.GENE_DESCR";
constexpr char kSqlEstados[] =
    "SELECT GENE_ID, GENE_DESCR, GENE_TGEN_ID, GENE_EMPR_ID FROM GENERICA\n"
    "WHERE GENE_TGEN_ID = 502 AND GENE_EMPR_ID = 0\nORDER BY GENE_DESCR";
// Paired by position with the lists in Destinos: the second name, GENE_DESCR, feeds ESTADO_ORIGEM
// or ESTADO_DESTINO. Reorder one and the other must follow.
constexpr char kCampos[] = "GENE_ID;GENE_DESCR;GENE_TGEN_ID;GENE_EMPR_ID";

const std::vector<std::string>& Destinos(Lado lado) {
  static const std::vector<std::string> origem = {"ICMS_GENE_ID_UF_ORI", "ESTADO_ORIGEM", "ICMS_GENE_TGEN_ID_UF_ORI",
                                                  "ICMS_GENE_EMPR_ID_UF_ORI"};
  static const std::vector<std::string> destino = {"ICMS_GENE_ID_UF_DES", "ESTADO_DESTINO",
                                                   "ICMS_GENE_TGEN_ID_UF_DES", "ICMS_GENE_EMPR_ID_UF_DES"};
  return lado == Lado::kOrigem ? origem : destino;
}

}  // namespace

// Both handlers capture this, so the module must stay at one address for as long as cdsIcms can
// call them.
Tdmstateicms::Tdmstateicms(TFuncoes& funcoes)
    : cdsIcms("ICMS", {"ICMS_ID"}), cdsEstados("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      funcoes_(funcoes) {
  cdsIcms.SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
  cdsIcms.SetCommandText(kSqlIcms);
  cdsEstados.SetCommandText(kSqlEstados);
  cdsEstados.SetFieldDisplays({{"GENE_ID", "Código do estado"}, {"GENE_DESCR", "Descrição do estado"}});
  cdsIcms.OnReconcileError = [this](db::DataSet&, const db::ApplyConflict& conflito) {
    funcoes_.Alerta("ReconcileError:" + conflito.message, platform::kAlertaErro);
  };
  // The key is the user's to type ("Código icms"): none is generated. A row
  // without it cannot be posted; the post error is shown with its text and
  // the post aborted.
  cdsIcms.BeforePost = [this](db::DataSet& ds, size_t linha) {
    // Only a null key is stopped here; 0 passes. The alert comes before the throw because the
    // exception itself carries no text.
    if (!ds.Get(linha, "ICMS_ID").IsNull()) return;
    funcoes_.Alerta("PostError:Informe o Código icms antes de gravar.", platform::kAlertaErro);
    throw AbortSilencioso();
  };
}

void Tdmstateicms::AbreIcms() {
  funcoes_.EmTransacao([&](db::Transaction& t) { cdsIcms.Open(t); });
}

// Picking SAO PAULO for the origin writes 35, SAO PAULO, 502 and 0, in the order of kCampos; the
// last two are fixed by the filter in kSqlEstados.
bool Tdmstateicms::EscolheEstado(Lado lado, size_t linha) {
  const std::string resultado = funcoes_.Busca_Registro(cdsEstados, kCampos, "");
  return registers::PreencheCampos(cdsIcms, linha, Destinos(lado),
                                   registers::ValoresEscolhidos(cdsEstados, kCampos, resultado));
}

// The registers:: prefix is required: without it the name would resolve to this method instead of
// the shared function.
bool Tdmstateicms::SaiCodigoEstado(Lado lado, size_t linha, std::string_view texto) {
  return registers::SaiCodigoEstado(funcoes_, cdsEstados, kCampos, cdsIcms, linha, Destinos(lado), texto);
}

// Stops at the first gap, so a row with both states empty reports only the origin. The key is not
// checked here but in BeforePost.
std::optional<RecusaIcms> Tdmstateicms::ValidaGravacao(size_t linha) const {
  using Campo = RecusaIcms::Campo;
  if (cdsIcms.Get(linha, "ICMS_GENE_ID_UF_ORI").IsNull()) {
    return RecusaIcms{"Selecione o Estado de origem para continuar.", Campo::kOrigem};
  }
  if (cdsIcms.Get(linha, "ICMS_GENE_ID_UF_DES").IsNull()) {
    return RecusaIcms{"Selecione o Estado de destino para continuar.", Campo::kDestino};
  }
  return std::nullopt;
}

// With no error limit, one refused row does not keep the others from being tried. The result can
// be dropped because OnReconcileError reports the refusals.
void Tdmstateicms::Grava() {
  funcoes_.EmTransacao([&](db::Transaction& t) { (void)cdsIcms.ApplyUpdates(t, db::kNoErrorLimit); });
}

}  // namespace packages::stateicms
