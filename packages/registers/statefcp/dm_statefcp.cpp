/*
 * Looks up, checks and stores FCP rates through three in-memory sets. A lookup turns the chosen
 * GENERICA row into fields of the edited cdsFCP row, and ValidaGravacao then judges that row
 * against its own values and the stored table. Posting runs the BeforePost hook, which completes a
 * new row before Grava applies the pending changes. The lookups need the edited row to exist, and
 * the check reads only what has already been written into it.
 */
#include "packages/registers/statefcp/dm_statefcp.h"

#include <vector>

#include "packages/common/abort_silencioso.h"
#include "packages/registers/common/busca_codigo.h"
#include "platform/core/dialogs.h"
#include "platform/db/statement.h"

namespace packages::statefcp {

namespace db = platform::db;

namespace {

// The inner joins leave out a rate whose state or NCM row is not in GENERICA. ESTADO, NCM and
// NCM_DESCRICAO come from the joined rows, yet the lookups also write them so that an edited row
// shows its texts before it is read again.
constexpr char kSqlFcp[] =
    "SELECT FCP.FCP_ID, FCP.FCP_GENE_EMPR_ID_UF, FCP.FCP_GENE_TGEN_ID_UF, FCP.FCP_GENE_ID_UF,\n"
    "  FCP.FCP_GENE_EMPR_ID_NCM, FCP.FCP_GENE_TGEN_ID_NCM, FCP.FCP_GENE_ID_NCM, FCP.FCP_ALIQUOTA,\n"
    "  CAST(UF.GENE_DESCR AS VARCHAR(50)) ESTADO, CAST(NCM.GENE_PAR1 AS VARCHAR(50)) NCM,\n"
    "  CAST(NCM.GENE_DESCR AS VARCHAR(50)) NCM_DESCRICAO\n"
    "FROM FCP\n"
    "INNER JOIN GENERICA UF ON UF.GENE_EMPR_ID = FCP.FCP_GENE_EMPR_ID_UF\n"
    "  AND UF.GENE_TGEN_ID = FCP.FCP_GENE_TGEN_ID_UF AND UF.GENE_ID = FCP.FCP_GENE_ID_UF\n"
    "INNER JOIN GENERICA NCM ON NCM.GENE_EMPR_ID = FCP.FCP_GENE_EMPR_ID_NCM\n"
    "  AND NCM.GENE_TGEN_ID = FCP.FCP_GENE_TGEN_ID_NCM AND NCM.GENE_ID = FCP.FCP_GENE_ID_NCM";
constexpr char kSqlEstados[] =
    "SELECT GENE_ID, GENE_DESCR, GENE_TGEN_ID, GENE_EMPR_ID FROM GENERICA\n"
    "WHERE GENE_TGEN_ID = 502 AND GENE_EMPR_ID = 0\nORDER BY GENE_DESCR";
// GENE_PAR1 carries the NCM code and GENE_ID the row's number: the reference stored in FCP is the
// number, the code is what the user types.
constexpr char kSqlNcm[] =
    "SELECT GENE_ID, GENE_DESCR, GENE_TGEN_ID, GENE_EMPR_ID, GENE_PAR1 FROM GENERICA\n"
    "WHERE GENE_TGEN_ID = 534 AND GENE_EMPR_ID = 0\nORDER BY GENE_DESCR";

// Paired by position with kCamposEstado: GENE_ID goes to FCP_GENE_ID_UF, GENE_DESCR to ESTADO, and
// so on. Reordering one list alone puts values into the wrong fields.
const std::vector<std::string> kDestinosEstado = {"FCP_GENE_ID_UF", "ESTADO", "FCP_GENE_TGEN_ID_UF",
                                                  "FCP_GENE_EMPR_ID_UF"};
// Paired with kCamposNcm in the same way; the fifth entry, NCM, takes GENE_PAR1.
const std::vector<std::string> kDestinosNcm = {"FCP_GENE_ID_NCM", "NCM_DESCRICAO", "FCP_GENE_TGEN_ID_NCM",
                                               "FCP_GENE_EMPR_ID_NCM", "NCM"};

// The rows share one key space across companies, so one generator serves all.
constexpr char kSufixoGerador[] = "0";

}  // namespace

TDmStatefcp::TDmStatefcp(TFuncoes& funcoes)
    : cdsFCP("FCP", {"FCP_ID"}),
      cdsEstados("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      cdsNCM("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      funcoes_(funcoes) {
  cdsFCP.SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
  cdsFCP.SetCommandText(kSqlFcp);
  cdsEstados.SetCommandText(kSqlEstados);
  cdsNCM.SetCommandText(kSqlNcm);
  cdsEstados.SetFieldDisplays({{"GENE_ID", "Código do estado"}, {"GENE_DESCR", "Descrição do estado"}});
  cdsNCM.SetFieldDisplays({{"GENE_PAR1", "Código NCM"}, {"GENE_DESCR", "Descrição NCM"}});
  // The hook captures this, so the module must stay where it was built; its copy operations are
  // deleted.
  cdsFCP.BeforePost = [this](db::DataSet& ds, size_t linha) {
    try {
      AntesDeGravar(ds, linha);
    } catch (const std::exception& e) {
      // A post error is shown with its text and the post aborted.
      funcoes_.Alerta(std::string("PostError:") + e.what(), platform::kAlertaErro);
      // The text has already gone to the alert, so the original exception ends here and another
      // type leaves the hook.
      throw AbortSilencioso();
    }
  };
  // A row the database refuses is not told here: it stays pending, and the
  // edit form's save says what the database answered.
}

void TDmStatefcp::AbreFCP() {
  funcoes_.EmTransacao([&](db::Transaction& t) { cdsFCP.Open(t); });
}

void TDmStatefcp::AbreListas() {
  funcoes_.EmTransacao([&](db::Transaction& t) {
    cdsEstados.Open(t);
    cdsNCM.Open(t);
  });
}

// The empty condition leaves the choice to the user. Picking SAO PAULO writes 35, "SAO PAULO", 502
// and 0 into the four fields.
bool TDmStatefcp::EscolheEstado(size_t linha) {
  const std::string resultado = funcoes_.Busca_Registro(cdsEstados, kCamposEstado, "");
  return registers::PreencheCampos(cdsFCP, linha, kDestinosEstado,
                                   registers::ValoresEscolhidos(cdsEstados, kCamposEstado, resultado));
}

bool TDmStatefcp::SaiCodigoEstado(size_t linha, std::string_view texto) {
  return registers::SaiCodigoEstado(funcoes_, cdsEstados, kCamposEstado, cdsFCP, linha, kDestinosEstado, texto);
}

bool TDmStatefcp::EscolheNcm(size_t linha) {
  const std::string resultado = funcoes_.Busca_Registro(cdsNCM, kCamposNcm, "");
  return registers::PreencheCampos(cdsFCP, linha, kDestinosNcm, registers::ValoresEscolhidos(cdsNCM, kCamposNcm, resultado));
}

bool TDmStatefcp::SaiCodigoNcm(size_t linha, std::string_view texto) {
  std::string resultado;
  // A code pasted with a blank or a line break at an end is still that code;
  // its leading zeros count.
  texto = registers::SemBrancos(texto);
  // A blank text must not reach the search, because an empty condition is what EscolheNcm passes
  // to let the user pick. With the search skipped, resultado stays empty and the five fields are
  // emptied.
  if (!texto.empty()) {
    // The code is a literal of the in-memory condition, never SQL.
    resultado = funcoes_.Busca_Registro(cdsNCM, kCamposNcm, "(GENE_PAR1 = " + registers::LiteralTexto(texto) + ")");
  }
  return registers::PreencheCampos(cdsFCP, linha, kDestinosNcm, registers::ValoresEscolhidos(cdsNCM, kCamposNcm, resultado));
}

// Stops at the first refusal, so one alert and one focus target come out of each call.
std::optional<RecusaFcp> TDmStatefcp::ValidaGravacao(size_t linha) {
  using Campo = RecusaFcp::Campo;
  if (cdsFCP.Get(linha, "FCP_GENE_ID_UF").IsNull()) {
    return RecusaFcp{"Selecione o Estado para continuar.", platform::kAlertaAviso, Campo::kEstado};
  }
  if (cdsFCP.Get(linha, "NCM").IsNull()) {
    return RecusaFcp{"Selecione o NCM para continuar.", platform::kAlertaAviso, Campo::kNcm};
  }
  const db::Value& aliquota = cdsFCP.Get(linha, "FCP_ALIQUOTA");
  // Null is tested first, so Numero is called only on a rate that has a value.
  if (aliquota.IsNull() || registers::Numero(aliquota) == 0.0) {
    return RecusaFcp{"Digite uma aliquota para continuar.", platform::kAlertaAviso, Campo::kAliquota};
  }
  // Counts in the database and not in cdsFCP, so rates stored since the list was opened are seen
  // too. The fixed 0/502 and 0/534 are the company and type that the two list queries select.
  std::string sql =
      "select COUNT(fcp.FCP_ID)\nfrom fcp\nwhere\n    fcp.FCP_GENE_EMPR_ID_UF = 0\n"
      "AND fcp.FCP_GENE_TGEN_ID_UF = 502\nAND fcp.FCP_GENE_ID_UF = :UF\n"
      "AND fcp.FCP_GENE_TGEN_ID_NCM = 534\nAND fcp.FCP_GENE_EMPR_ID_NCM = 0\nAND fcp.FCP_GENE_ID_NCM = :NCM";
  db::Params params = {{"UF", cdsFCP.Get(linha, "FCP_GENE_ID_UF")}, {"NCM", cdsFCP.Get(linha, "FCP_GENE_ID_NCM")}};
  const db::Value& id = cdsFCP.Get(linha, "FCP_ID");
  // FCP_ID is null until BeforePost fills it, which tells a new row from a changed one. The
  // condition is added only for the latter: in SQL a comparison with null is never true, so a null
  // :ID would bring the count to 0 for every pair.
  if (!id.IsNull()) {
    // A change does not count the row it changes.
    sql += "\nAND fcp.FCP_ID <> :ID";
    params.emplace_back("ID", id);
  }
  int64_t quantos = 0;
  funcoes_.EmTransacao([&](db::Transaction& t) {
    db::Statement consulta(t, sql);
    for (const auto& [nome, valor] : params) consulta.Set(nome, valor);
    consulta.Execute();
    if (consulta.Fetch()) quantos = consulta.Get(0).AsInteger();
  });
  if (quantos != 0) {
    // The conflict lies in the pair and not in one control, hence kNenhum.
    return RecusaFcp{"Não é possível salvar o lançamento atual, já existe um FCP lançado para este estado!",
                     platform::kAlertaErro, Campo::kNenhum};
  }
  return std::nullopt;
}

void TDmStatefcp::Grava() {
  funcoes_.EmTransacao([&](db::Transaction& t) { (void)cdsFCP.ApplyUpdates(t, db::kNoErrorLimit); });
}

void TDmStatefcp::AntesDeGravar(db::DataSet& dataSet, size_t linha) {
  // A changed row, or a new one that already has its FCP_ID, keeps the number it has.
  if (dataSet.State(linha) != db::RowState::kInserted || !dataSet.Get(linha, "FCP_ID").IsNull()) return;
  // Rows stored before the shared generator existed may hold its next values.
  int64_t id = 0;
  // Draws until a number is free. With row 1 stored and a generator that answers 1, the count is 1
  // and the loop draws again; 2 is counted as 0 and taken.
  for (;;) {
    id = funcoes_.ObterSequenciaId("FCP", kSufixoGerador);
    int64_t usado = 0;
    funcoes_.EmTransacao([&](db::Transaction& t) {
      db::Statement consulta(t, "SELECT COUNT(*) FROM FCP WHERE FCP_ID = :ID");
      consulta.Set("ID", id);
      consulta.Execute();
      if (consulta.Fetch()) usado = consulta.Get(0).AsInteger();
    });
    if (usado == 0) break;
  }
  dataSet.Set(linha, "FCP_ID", id);
  // The lookups write these two types from the chosen row as well. The company fields are not set
  // here and come from the lookups alone.
  dataSet.Set(linha, "FCP_GENE_TGEN_ID_UF", int64_t{502});
  dataSet.Set(linha, "FCP_GENE_TGEN_ID_NCM", int64_t{534});
}

}  // namespace packages::statefcp
