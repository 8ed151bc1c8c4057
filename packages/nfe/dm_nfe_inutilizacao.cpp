// The record of a voided number range.
#include <string>

#include "packages/nfe/dm_nfe.h"
#include "platform/db/statement.h"

namespace packages::nfe {

// A range is kept as one row with its two bounds, so 10 to 20 gives a single record and not
// eleven. An exception from the insert is not caught here and reaches the caller.
void TdmNfe::RegistrarInutilizacao(const std::string& cnpj, const std::string& justificativa,
                                   const std::string& protocolo, int ano, int modelo, int serie, int primeiro,
                                   int ultimo, int codStatus) {
  // The id is fetched before the lambda runs and captured by it, so the insert only has to bind a
  // finished value.
  const int64_t id = funcoes_.ObterSequenciaId("INUTILIZACAO_NFE", std::to_string(funcoes_.Emp_ID()));
  funcoes_.EmTransacao([&](platform::db::Transaction& t) {
    platform::db::Statement s(
        t,
        "INSERT INTO INUTILIZACAO_NFE (INUT_ID, INUT_EMPR_ID, INUT_CNPJ, INUT_SERIE, INUT_ANO, INUT_MODELO,"
        " INUT_NUMERO_INICIAL, INUT_NUMERO_FINAL, INUT_COD_STATUS, INUT_NUM_PROTOCOLO, INUT_MOTIVO, INUT_DATA,"
        " INUT_USER_ID) VALUES (:ID, :EMPR, :CNPJ, :SERIE, :ANO, :MODELO, :PRIMEIRO, :ULTIMO, :STATUS,"
        " :PROTOCOLO, :MOTIVO, CURRENT_TIMESTAMP, :USUARIO)");
    s.Set("ID", id);
    s.Set("EMPR", funcoes_.Emp_ID());
    s.Set("CNPJ", cnpj);
    s.Set("SERIE", serie);
    s.Set("ANO", ano);
    s.Set("MODELO", modelo);
    s.Set("PRIMEIRO", primeiro);
    s.Set("ULTIMO", ultimo);
    // The status is bound as text, unlike the series, year and model: code 102 goes in as "102".
    s.Set("STATUS", std::to_string(codStatus));
    s.Set("PROTOCOLO", protocolo);
    s.Set("MOTIVO", justificativa);
    s.Set("USUARIO", funcoes_.Usr_ID());
    s.Execute();
  });
}

}  // namespace packages::nfe
