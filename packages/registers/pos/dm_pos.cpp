/*
 * Loads one company's card terminals and the acquirers they may point to, and turns an acquirer
 * search into fields of the terminal row. A picked and a typed acquirer both end in
 * PreencheCamposPesquisa, so a search that found nothing goes through the same writing step as one
 * that did. Defaults, keys and stamps come from two hooks on cdsPos that the constructor sets
 * before a row can exist. Terminal rows reach the table only when Grava applies them.
 */
#include "packages/registers/pos/dm_pos.h"

#include <string>
#include <vector>

#include "packages/registers/common/busca_codigo.h"
#include "platform/core/dialogs.h"

namespace packages::pos {

namespace db = platform::db;

namespace {

// A terminal stores only the three-part reference; ADQUIRENTE is joined in for display. The left
// join leaves it null when the reference finds no acquirer.
constexpr char kSqlPos[] =
    "SELECT P.POS_ID, P.POS_EMPR_ID, P.POS_DESCRICAO, P.POS_SERIAL, P.POS_GENE_EMPR_ID_ADQUIRENTE,\n"
    "  P.POS_GENE_TGEN_ID_ADQUIRENTE, P.POS_GENE_ID_ADQUIRENTE, P.POS_CHAVE_REQUISICAO, P.POS_MERCHANTID,\n"
    "  P.POS_DTA_CADASTRO, P.POS_USR_ID, CAST(AD.GENE_DESCR AS VARCHAR(50)) ADQUIRENTE\n"
    "FROM POS P\n"
    "LEFT JOIN GENERICA AD ON AD.GENE_EMPR_ID = P.POS_GENE_EMPR_ID_ADQUIRENTE\n"
    "  AND AD.GENE_TGEN_ID = P.POS_GENE_TGEN_ID_ADQUIRENTE AND AD.GENE_ID = P.POS_GENE_ID_ADQUIRENTE\n"
    "WHERE POS_EMPR_ID =:EMPR_ID";
// Company 0 and 550 must stay equal to the values NovoRegistro puts in a new terminal, or the join
// in kSqlPos misses the acquirer.
constexpr char kSqlAdquirentes[] =
    "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR FROM GENERICA\n"
    "WHERE GENE_EMPR_ID = 0\n"
    "AND   GENE_TGEN_ID = 550";

}  // namespace

TDmPos::TDmPos(TFuncoes& funcoes)
    : cdsPos("POS", {"POS_ID", "POS_EMPR_ID"}),
      cdsAdquirentes("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"}),
      funcoes_(funcoes) {
  // Both key fields are needed to find the row to update, because two companies may use the same
  // POS_ID.
  cdsPos.SetUpdateMode(db::UpdateMode::kWhereKeyOnly);
  cdsAdquirentes.SetCommandText(kSqlAdquirentes);
  cdsAdquirentes.SetFieldDisplays({{"GENE_ID", "Código"}, {"GENE_DESCR", "Descrição"}});
  cdsPos.OnNewRecord = [this](db::DataSet& ds, size_t linha) { NovoRegistro(ds, linha); };
  cdsPos.BeforePost = [this](db::DataSet& ds, size_t linha) { AntesDeGravar(ds, linha); };
}

void TDmPos::AbrePos() {
  // The parameter is bound anew at each open, so the list follows the company that is current at
  // that moment.
  cdsPos.SetCommandText(kSqlPos, {{"EMPR_ID", int64_t{funcoes_.Emp_ID()}}});
  funcoes_.EmTransacao([&](db::Transaction& t) { cdsPos.Open(t); });
}

void TDmPos::AbreAdquirentes() {
  funcoes_.EmTransacao([&](db::Transaction& t) { cdsAdquirentes.Open(t); });
}

void TDmPos::PreencheCamposPesquisa(size_t linha, std::string_view origem, std::string_view destino,
                                    std::string_view resultado) {
  const size_t quantos = TFuncoes::split(";", origem, 0).size();
  std::vector<std::string> destinos = TFuncoes::split(";", destino, 0);
  // This only ever shortens the list: two source names with three destinations leave the third
  // field out, and it keeps its value.
  destinos.resize(std::min(destinos.size(), quantos));
  // The acquirers are the module's one search list: the chosen one's values
  // are read from it, whole even when its description holds ";".
  registers::PreencheCampos(cdsPos, linha, destinos, registers::ValoresEscolhidos(cdsAdquirentes, origem, resultado));
}

bool TDmPos::EscolheAdquirente(size_t linha) {
  const std::string resultado = funcoes_.Busca_Registro(cdsAdquirentes, kOrigemAdquirente, "");
  PreencheCamposPesquisa(linha, kOrigemAdquirente, kDestinoAdquirente, resultado);
  return !resultado.empty();
}

bool TDmPos::SaiCodigoAdquirente(size_t linha, std::string_view texto) {
  // A blank text skips the search and gives the same empty result as an unknown code, so both
  // empty the fields.
  const std::string resultado =
      texto.empty() ? std::string()
                    : registers::BuscaPorCodigo(funcoes_, cdsAdquirentes, kOrigemAdquirente, "GENE_ID = {}", texto);
  PreencheCamposPesquisa(linha, kOrigemAdquirente, kDestinoAdquirente, resultado);
  return !resultado.empty();
}

void TDmPos::AbreRotinaAdquirentes() {
  funcoes_.ExecutaRotina("1726", "", "", true, "1000");
  AbreAdquirentes();
}

void TDmPos::Grava() {
  funcoes_.EmTransacao([&](db::Transaction& t) { (void)cdsPos.ApplyUpdates(t, db::kNoErrorLimit); });
}

void TDmPos::NovoRegistro(db::DataSet& ds, size_t linha) {
  ds.Set(linha, "POS_EMPR_ID", int64_t{funcoes_.Emp_ID()});
  ds.Set(linha, "POS_USR_ID", int64_t{funcoes_.Usr_ID()});
  ds.Set(linha, "POS_GENE_TGEN_ID_ADQUIRENTE", int64_t{550});
  ds.Set(linha, "POS_GENE_EMPR_ID_ADQUIRENTE", int64_t{0});
}

void TDmPos::AntesDeGravar(db::DataSet& ds, size_t linha) {
  // An edited row that already has its key keeps it; an inserted one draws a number even if POS_ID
  // was filled in.
  if (ds.State(linha) == db::RowState::kInserted || ds.Get(linha, "POS_ID").IsNull()) {
    ds.Set(linha, "POS_ID", funcoes_.ObterSequenciaId("POS", std::to_string(funcoes_.Emp_ID())));
  }
  ds.Set(linha, "POS_DTA_CADASTRO", db::Value(db::Timestamp{shared::TFuncoes::DataServidor(*funcoes_.Conexao(), true)}));
}

}  // namespace packages::pos
