/*
 * Exercises the data module without a form, on the database of a test host. Rows are entered as a
 * user would, by key and state codes, then checked both in the data set and with direct SQL.
 * Alerts and list choices go through the host, so a test queues a choice before the call that uses
 * it and reads the alerts afterwards.
 */
#include "packages/registers/stateicms/dm_stateicms.h"

#include <gtest/gtest.h>

#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"

namespace packages::stateicms {
namespace {

namespace db = platform::db;

class DmStateicmsTest : public ::testing::Test {
 protected:
  void SetUp() override { dm_.AbreIcms(); }
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }
  // Enters and stores one rate. The key must be set before Post, or BeforePost throws; Grava then
  // sends the posted row. ValidaGravacao is not called, and lookup results are ignored, so an
  // unknown code would leave that side empty.
  void Lanca(int64_t id, const char* origem, const char* destino, double aliquota) {
    const size_t linha = dm_.cdsIcms.Append();
    dm_.cdsIcms.Set(linha, "ICMS_ID", id);
    dm_.SaiCodigoEstado(Lado::kOrigem, linha, origem);
    dm_.SaiCodigoEstado(Lado::kDestino, linha, destino);
    dm_.cdsIcms.Set(linha, "ICMS_VALOR_ALIQUOTA", aliquota);
    dm_.cdsIcms.Post(linha);
    dm_.Grava();
  }

  // Declared before dm_, which is built from its helper and must be destroyed first.
  testing::TestHost host_;
  Tdmstateicms dm_{host_.Funcoes()};
};

TEST_F(DmStateicmsTest, TheSamePairTwiceAndTheSameStateBothWaysAreAccepted) {
  Lanca(1, "35", "33", 12);
  Lanca(2, "35", "33", 7);
  Lanca(3, "31", "31", 18);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ICMS WHERE ICMS_GENE_ID_UF_ORI = 35 AND ICMS_GENE_ID_UF_DES = 33 "
                  "AND ICMS_GENE_TGEN_ID_UF_ORI = 502 AND ICMS_GENE_EMPR_ID_UF_DES = 0"),
            "2");
  // Reopening sorts the rows: 31 (MINAS GERAIS) comes before both rows from 35. Those two tie, but
  // share destination 33, so the check on row 2 holds in either order.
  dm_.AbreIcms();
  ASSERT_EQ(dm_.cdsIcms.RowCount(), 3u);
  // Ordered by the origin's description.
  EXPECT_EQ(dm_.cdsIcms.Get(0, "ESTADO_ORIGEM").AsText(), "MINAS GERAIS");
  EXPECT_EQ(dm_.cdsIcms.Get(0, "ESTADO_DESTINO").AsText(), "MINAS GERAIS");
  EXPECT_EQ(dm_.cdsIcms.Get(2, "ESTADO_DESTINO").AsText(), "RIO DE JANEIRO");
}

TEST_F(DmStateicmsTest, AKeyThatExistsIsAReconcileErrorAndOneRowStays) {
  Lanca(5, "35", "33", 12);
  // The states are swapped so the survivor can be told apart: "1/35" means the first row stayed,
  // whereas an overwrite would give "1/33".
  Lanca(5, "33", "35", 4);
  const auto alertas = host_.Dialogs().Alertas();
  ASSERT_FALSE(alertas.empty());
  EXPECT_EQ(alertas.back().mensagem.rfind("ReconcileError:", 0), 0u) << alertas.back().mensagem;
  EXPECT_EQ(alertas.back().tipo, platform::kAlertaErro);
  EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MIN(ICMS_GENE_ID_UF_ORI) FROM ICMS"), "1/35");
}

TEST_F(DmStateicmsTest, EachSideWritesOnlyItsOwnFieldsAndHostileCodesMatchNothing) {
  const size_t linha = dm_.cdsIcms.Append();
  // Choice 0 is the first state by description, MINAS GERAIS, hence the id 31 expected below.
  host_.Funcoes().FilaEscolhaRegistro(0);
  EXPECT_TRUE(dm_.EscolheEstado(Lado::kOrigem, linha));
  EXPECT_EQ(dm_.cdsIcms.Get(linha, "ESTADO_ORIGEM").AsText(), "MINAS GERAIS");
  EXPECT_TRUE(dm_.cdsIcms.Get(linha, "ESTADO_DESTINO").IsNull());
  EXPECT_TRUE(dm_.SaiCodigoEstado(Lado::kDestino, linha, "33"));
  EXPECT_EQ(dm_.cdsIcms.Get(linha, "ICMS_GENE_ID_UF_ORI").AsInteger(), 31);
  for (const char* codigo : {"1) OR (1=1", "1 OR 1=1", "'", "0x10", "  ", "33 33"}) {
    for (Lado lado : {Lado::kOrigem, Lado::kDestino}) {
      // Filling in 35 first makes the null check meaningful: the field was emptied by the bad
      // code, not merely never set.
      dm_.SaiCodigoEstado(lado, linha, "35");
      EXPECT_FALSE(dm_.SaiCodigoEstado(lado, linha, codigo)) << codigo;
      EXPECT_TRUE(dm_.cdsIcms.Get(linha, lado == Lado::kOrigem ? "ICMS_GENE_ID_UF_ORI" : "ICMS_GENE_ID_UF_DES")
                      .IsNull())
          << codigo;
    }
  }
  // An empty choice stands for a user who gives up the search; the 33 set next must then be
  // cleared.
  host_.Funcoes().FilaEscolhaRegistro(std::nullopt);
  dm_.SaiCodigoEstado(Lado::kDestino, linha, "33");
  EXPECT_FALSE(dm_.EscolheEstado(Lado::kDestino, linha));
  EXPECT_TRUE(dm_.cdsIcms.Get(linha, "ICMS_GENE_TGEN_ID_UF_DES").IsNull());
  // The row was never posted, so dropping it leaves the table empty: lookups alone store nothing.
  dm_.cdsIcms.CancelUpdates();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ICMS"), "0");
}

}  // namespace
}  // namespace packages::stateicms
