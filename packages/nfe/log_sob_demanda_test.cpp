// The note list leaves documents and logs in the database until a note needs
// them: a log entry added after the list opened goes on top of what is stored
// then, and a note saved without touching its XML keeps it.
#include <gtest/gtest.h>

#include "packages/common/testing/test_host.h"
#include "packages/nfe/dm_nfe.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"

namespace packages::nfe {
namespace {

namespace db = platform::db;

class LogSobDemandaTest : public ::testing::Test {
 protected:
  void Executa(const std::string& sql, const db::Params& params = {}) {
    db::Transaction t(host_.Conexao());
    t.Execute(sql, params);
    t.Commit();
  }
  std::string Texto(const std::string& coluna) {
    return platform::db::testing::PrimeiroTexto(
        host_.Conexao(), "SELECT " + coluna + " FROM NOTAS_FISCAIS WHERE NTFI_ID = 900", {.semLinha = ""});
  }

  testing::TestHost host_;
};

TEST_F(LogSobDemandaTest, ALogAddedAfterTheListOpenedKeepsTheStoredLogAndXml) {
  Executa("INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO) VALUES (1, 'João Operador')");
  Executa(
      "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, NTFI_SITUACAO_NFE, "
      "NTFI_TIPO_NFE, NTFI_XML, NTFI_VALIDACAO) VALUES (900, 1, 15, 1, 1, 0, '<nfeProc/>', 'registro antigo')");
  TdmNfe dm(host_.Funcoes());
  dm.AbreNota(900);
  // Another workstation logs on the note after the list was read.
  Executa("UPDATE NOTAS_FISCAIS SET NTFI_VALIDACAO = 'registro de outro posto' WHERE NTFI_ID = 900");
  dm.StatusNota("Editar");
  dm.AdicionaLog("nova entrada");
  dm.cdsNotaFiscal.Set(dm.NotaAtual(), "NTFI_SITUACAO_NFE", 2);
  dm.StatusNota("Gravar");
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());

  const std::string log = Texto("NTFI_VALIDACAO");
  EXPECT_NE(log.find("nova entrada"), std::string::npos) << log;
  EXPECT_LT(log.find("nova entrada"), log.find("registro de outro posto")) << log;
  EXPECT_EQ(Texto("NTFI_XML"), "<nfeProc/>");
  EXPECT_EQ(Texto("NTFI_SITUACAO_NFE"), "2");
}

}  // namespace
}  // namespace packages::nfe
