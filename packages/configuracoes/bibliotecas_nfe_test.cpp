/*
 * Checks the library presets on a CONF_NFE set and the registry writes for each SSL type, first by
 * calling the functions directly and then through the editor's save. The direct registry cases use
 * a registry of their own, while the editor test reads the host's and therefore compares against a
 * count taken beforehand.
 */
#include "packages/configuracoes/bibliotecas_nfe.h"

#include <gtest/gtest.h>

#include "packages/common/testing/test_host.h"
#include "packages/configuracoes/testing/editor_aberto.h"
#include "platform/db/transaction.h"
#include "platform/testing/temp_dir.h"

namespace packages::configuracoes {
namespace {

namespace db = platform::db;

TEST(BibliotecasNfeTest, PresetsAndTheComboLists) {
  EXPECT_EQ(NomesSslLib().size(), 6u);
  EXPECT_EQ(NomesCryptLib().size(), 4u);
  EXPECT_EQ(NomesHttpLib().size(), 5u);
  EXPECT_EQ(NomesXmlSignLib().size(), 5u);
  EXPECT_EQ(NomesSslType().size(), 8u);
  EXPECT_EQ(PadraoDaBiblioteca(2), PadraoSsl::kCapicom);
  EXPECT_EQ(PadraoDaBiblioteca(4), PadraoSsl::kWinCrypt);
  EXPECT_FALSE(PadraoDaBiblioteca(1).has_value());

  db::DataSet nfe("CONF_NFE", {"CNFE_ID"});
  nfe.SetCommandText("SELECT CNFE_ID, CNFE_SSL_LIB, CNFE_CRYPT_LIB, CNFE_HTTP_LIB, CNFE_XML_SIGN_LIB, CNFE_SSL_TYPE "
                     "FROM CONF_NFE");
  testing::TestHost host;
  // Emptying the table means Edit(0) below starts from a set opened without rows, and row 0 must
  // be readable afterwards.
  db::ExecuteAutoCommit(host.Conexao(), "DELETE FROM CONF_NFE");
  host.Funcoes().EmTransacao([&](db::Transaction& t) { nfe.Open(t); });
  // The type is set before either preset is applied, so the final 5 in both expected strings shows
  // that neither preset touches it.
  nfe.Set(nfe.Edit(0), "CNFE_SSL_TYPE", 5);
  const auto colunas = [&] {
    std::string s;
    // The columns are joined in this order, so "43225" reads SSL 4, crypt 3, HTTP 2, XML signature
    // 2, type 5.
    for (const char* c : {"CNFE_SSL_LIB", "CNFE_CRYPT_LIB", "CNFE_HTTP_LIB", "CNFE_XML_SIGN_LIB", "CNFE_SSL_TYPE"}) {
      s += db::FormatValue(nfe.Get(0, c));
    }
    return s;
  };
  SetPadraoNfe(nfe, PadraoSsl::kCapicom);
  EXPECT_EQ(colunas(), "22225");
  SetPadraoNfe(nfe, PadraoSsl::kWinCrypt);
  EXPECT_EQ(colunas(), "43225");
}

TEST(BibliotecasNfeTest, RegistryPreparationFollowsTheSslType) {
  const std::pair<int64_t, std::optional<int32_t>> casos[] = {{0, 2728}, {1, 8},    {2, 32},          {3, 168},
                                                              {4, 544},  {5, 2080}, {6, std::nullopt}, {7, std::nullopt}};
  for (const auto& [tipo, protocolos] : casos) {
    SCOPED_TRACE(tipo);
    // A new folder and registry for each case make Writes() start empty, so its size is the number
    // of writes of that one call.
    platform::testing::TempDir pasta;
    platform::Registry registro(pasta.Path());
    PrepararRegistro(registro, tipo);
    // Two values are written whatever the type; types 0 to 5 add a third, while 6 and 7 stop at
    // two.
    ASSERT_EQ(registro.Writes().size(), protocolos ? 3u : 2u);
    EXPECT_EQ(registro.Writes()[0].name, "CertificateRevocation");
    EXPECT_EQ(registro.Writes()[1].name, "State");
    EXPECT_EQ(registro.Writes()[1].value, "146944");
    if (protocolos) {
      EXPECT_EQ(registro.Writes()[2].name, "SecureProtocols");
      EXPECT_EQ(registro.Writes()[2].value, std::to_string(*protocolos));
    }
  }
}

using RegistroAposGravarTest = EditorAberto;

TEST_F(RegistroAposGravarTest, TheEditorPreparesTheRegistryAfterASaveWhenAsked) {
  const size_t antes = host_.Registro().Writes().size();
  editor_->Gravar();  // "Atualizar Reg." off: nothing written
  EXPECT_EQ(host_.Registro().Writes().size(), antes);
  // Edit(0) opens the row for change, and the next line goes on with the same row. Type 0 has a
  // protocol number, hence three writes, the last being "SecureProtocols" with 2728.
  dm_->cdsConfNfe.Set(dm_->cdsConfNfe.Edit(0), "CNFE_REGEDIT", 1);
  dm_->cdsConfNfe.Set(0, "CNFE_SSL_TYPE", 0);
  editor_->Gravar();
  ASSERT_EQ(host_.Registro().Writes().size(), antes + 3);
  EXPECT_EQ(host_.Registro().Writes().back().name, "SecureProtocols");
  EXPECT_EQ(host_.Registro().Writes().back().value, "2728");
}

}  // namespace
}  // namespace packages::configuracoes
