// The company's emission form (normal or a virtual contingency authority) in
// CONF_NFE, kept apart for NF-e and NFC-e.
#include <exception>
#include <optional>
#include <string>

#include "packages/nfe/dm_nfe.h"
#include "platform/db/statement.h"

namespace packages::nfe {

namespace {

using platform::db::Params;
using platform::db::Value;

// Runs one statement in a transaction of its own; false after showing the
// failure as an error (the transaction is rolled back).
bool ExecutaProprio(TFuncoes& f, const std::string& sql, const Params& params) {
  // The commit is the last step inside the try, so true means that the binding, the statement and
  // the commit all went through. The number of rows touched is not looked at.
  try {
    platform::db::Transaction t(*f.Conexao());
    platform::db::Statement s(t, sql);
    for (const auto& [nome, valor] : params) s.Set(nome, valor);
    s.Execute();
    t.Commit();
    return true;
  } catch (const std::exception& e) {
    f.Alerta(e.what(), platform::kAlertaErro);
    return false;
  }
}

// Both statements use the same four parameter names, so one list of values serves either model and
// only the column set differs. The row is chosen by the current company. With ativar false the
// other arguments are ignored: a call with forma 6 and a reason still stores form 0, a null start
// and an empty reason.
bool Ativa(TFuncoes& f, bool nfce, bool ativar, int forma, platform::TDateTime inicio, const std::string& motivo) {
  const std::string sql =
      nfce ? "UPDATE CONF_NFE SET CNFE_NFCE_FORMA_EMISSAO = :FORMA, CNFE_NFCE_DATA_INICIO_CONTI = :INICIO,"
             " CNFE_NFCE_MOTIVO_CONTI = :MOTIVO WHERE CNFE_EMPR_ID = :EMPR"
           : "UPDATE CONF_NFE SET CNFE_FORMA_EMISSAO = :FORMA, CNFE_DATA_INICIO_CONTINGENCIA = :INICIO,"
             " CNFE_MOTIVO_CONTINGENCIA = :MOTIVO WHERE CNFE_EMPR_ID = :EMPR";
  Params params;
  params.emplace_back("FORMA", Value(ativar ? forma : 0));
  // Both branches have to be a Value for the conditional to compile. The empty optional is what
  // ends up as NULL.
  params.emplace_back("INICIO", ativar ? Value(platform::db::Timestamp{inicio}) : Value(std::nullopt));
  params.emplace_back("MOTIVO", Value(ativar ? motivo : std::string()));
  params.emplace_back("EMPR", Value(f.Emp_ID()));
  return ExecutaProprio(f, sql, params);
}

}  // namespace

bool TdmNfe::AtivarContingencia(bool ativar, int forma, platform::TDateTime inicio, const std::string& motivo) {
  return Ativa(funcoes_, false, ativar, forma, inicio, motivo);
}

bool TdmNfe::AtivarContingencia_NFCe(bool ativar, int forma, platform::TDateTime inicio, const std::string& motivo) {
  return Ativa(funcoes_, true, ativar, forma, inicio, motivo);
}

// Unlike Ativa, this one picks the row by its id and the given company, stores forma as it comes,
// and takes the start time from the database. Form 1 clears start and reason to NULL, any other
// form stamps them. A failure gives false and no message, so telling the user is left to the
// caller.
bool TdmNfe::MudarFormaEmissaoNFe(int32_t id, int32_t empresa, int forma, const std::string& motivo) {
  try {
    platform::db::Transaction t(*funcoes_.Conexao());
    platform::db::Statement s(
        t, forma == 1 ? "UPDATE CONF_NFE SET CNFE_FORMA_EMISSAO = :FORMA, CNFE_DATA_INICIO_CONTINGENCIA = NULL,"
                        " CNFE_MOTIVO_CONTINGENCIA = NULL WHERE CNFE_ID = :ID AND CNFE_EMPR_ID = :EMPR"
                      : "UPDATE CONF_NFE SET CNFE_FORMA_EMISSAO = :FORMA,"
                        " CNFE_DATA_INICIO_CONTINGENCIA = CURRENT_TIMESTAMP, CNFE_MOTIVO_CONTINGENCIA = :MOTIVO"
                        " WHERE CNFE_ID = :ID AND CNFE_EMPR_ID = :EMPR");
    s.Set("FORMA", forma);
    // Only the statement for forms other than 1 contains :MOTIVO, so the binding follows the same
    // test that chose the text.
    if (forma != 1) s.Set("MOTIVO", motivo);
    s.Set("ID", id);
    s.Set("EMPR", empresa);
    s.Execute();
    t.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace packages::nfe
