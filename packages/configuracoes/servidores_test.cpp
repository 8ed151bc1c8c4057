/*
 * Checks the mail and FTP server settings from four sides: presets copied into the editor's rows,
 * flags that survive a save as INI text, presets read from a deployment INI, and connection tests
 * run against fake servers on this machine. The first two tests share the fixture's open editor,
 * so what Servidores writes is read back through the data sets or, after a save, through isql. The
 * last two need no database and call the free function and the static methods directly.
 */
#include "packages/configuracoes/servidores.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "packages/configuracoes/testing/editor_aberto.h"
#include "platform/core/paths.h"
#include "platform/db/statement.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"
#include "platform/testing/python_peer.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_certificates.h"

namespace packages::configuracoes {
namespace {

namespace db = platform::db;
using platform::testing::FakeFtpServer;
using platform::testing::FakeMailServer;

PresetsServidores Presets() {
  PresetsServidores p;
  // The two trailing flags are SSL, then TLS: this preset has SSL off and TLS on, which the first
  // test reads back as TLS "1" and SSL "0".
  p.smtp = {"smtp.varejon.exemplo", "587", "Varejon", "nfe@varejon.exemplo", "nfe", "segredo-smtp", false, true};
  p.ftp = {"ftp.varejon.exemplo", "21", "loja", "segredo-ftp", "//backup"};
  return p;
}

class ServidoresTest : public EditorAberto {
 protected:
  // Disconnects the host while isql works on the database file and connects it again afterwards.
  // The output therefore shows what Gravar committed, not what is still only in the data sets.
  std::string Isql(const std::string& sql) {
    host_.Desconecta();
    std::string out = db::testing::RunIsql(host_.Banco().File(), sql);
    host_.Reconecta();
    return out;
  }
};

TEST_F(ServidoresTest, NewNfeRowGetsItsDefaultsAndTheSaveKeepsTheFlagsInItsIniText) {
  // Fatal on failure, because the reads through Nfe below take row 0.
  ASSERT_EQ(dm_->cdsConfNfe.RowCount(), 1u);
  EXPECT_EQ(Nfe("CNFE_AMBIENTE"), "2");
  EXPECT_EQ(Nfe("CNFE_SERIE_SCAN"), "900");
  EXPECT_EQ(Nfe("CNFE_EMAIL_AUT_TLS"), "0");  // no INI text yet: both unticked

  Servidores servidores(*dm_, Presets());
  // The argument means "third party": false copies the presets into the row, true empties it, as
  // the next test shows.
  servidores.AtualizaDadosEmailVarejon(false);
  EXPECT_EQ(Nfe("CNFE_EMAIL_SMTP"), "smtp.varejon.exemplo");
  EXPECT_EQ(Nfe("CNFE_EMAIL_NAME"), "Varejon");
  EXPECT_EQ(Nfe("CNFE_EMAIL_AUT_TLS"), "1");
  EXPECT_EQ(Nfe("CNFE_EMAIL_AUT_SSL"), "0");
  EXPECT_TRUE(servidores.UsandoSmtpVarejon());
  // Typed with its punctuation on purpose; the saved value checked below has the 14 digits only.
  dm_->cdsConfNfe.Set(0, "CNFE_CNPJ", "12.345.678/0001-95");
  editor_->Gravar();

  const std::string out = Isql(
      "SET LIST ON;\nSELECT CNFE_AMBIENTE, CNFE_SERIE_SCAN, CNFE_PATH_SCHEMA, CNFE_CNPJ, CNFE_EMAIL_SMTP, "
      "CNFE_EMAIL_CONFIGURACOES FROM CONF_NFE;\n");
  // isql's list mode pads the column name with spaces before the value, so the run of spaces is
  // part of the text to match.
  EXPECT_NE(out.find("CNFE_AMBIENTE                   2"), std::string::npos) << out;
  EXPECT_NE(out.find("CNFE_SERIE_SCAN                 900"), std::string::npos) << out;
  EXPECT_NE(out.find(platform::CaminhoExecutavel() + "Schemas/"), std::string::npos) << out;
  EXPECT_NE(out.find("CNFE_CNPJ                       12345678000195"), std::string::npos) << out;
  EXPECT_NE(out.find("[CONFIGURACOES]"), std::string::npos) << out;
  // The query selects no column for the two flags; they are looked for inside the INI text of
  // CNFE_EMAIL_CONFIGURACOES.
  EXPECT_NE(out.find("TLS=1"), std::string::npos) << out;
  EXPECT_NE(out.find("SSL=0"), std::string::npos) << out;

  // Opened again, the flags come back from the INI text.
  Reabre();
  EXPECT_EQ(Nfe("CNFE_EMAIL_AUT_TLS"), "1");
  Servidores outra(*dm_, Presets());
  // A fresh object gives the same answer, so it comes from the stored row and the presets and not
  // from having called AtualizaDadosEmailVarejon. With empty presets, the same row no longer
  // counts as Varejon's.
  EXPECT_TRUE(outra.UsandoSmtpVarejon());
  EXPECT_FALSE(Servidores(*dm_, {}).UsandoSmtpVarejon());
}

TEST_F(ServidoresTest, PresetsThirdPartyServersAndThePickedMailServer) {
  Servidores servidores(*dm_, Presets());
  // Fills the fields first, so that the nulls checked below can only come from the second call.
  servidores.AtualizaDadosEmailVarejon(false);
  servidores.AtualizaDadosEmailVarejon(true);  // "Smtp Terceiros" empties all six and both flags
  for (const char* c : {"CNFE_EMAIL_SMTP", "CNFE_EMAIL_PORTA", "CNFE_EMAIL", "CNFE_EMAIL_NAME", "CNFE_EMAIL_USUARIO",
                        "CNFE_EMAIL_SENHA"}) {
    EXPECT_EQ(Nfe(c), "<null>") << c;
  }
  EXPECT_EQ(Nfe("CNFE_EMAIL_AUT_TLS") + Nfe("CNFE_EMAIL_AUT_SSL"), "00");

  // Code 1 means TLS alone, 2 SSL alone and 3 both; the expected text is the TLS digit followed by
  // the SSL digit. Code 7 comes right after 3, so it also shows that an unlisted code clears flags
  // that were on.
  struct Caso {
    int64_t codigo;
    const char* tlsSsl;
  } casos[] = {{1, "10"}, {2, "01"}, {3, "11"}, {7, "00"}, {0, "00"}};
  for (const Caso& c : casos) {
    servidores.AplicaServidorEmail(Servidores::ServidorEmail{"smtp.exemplo", "465", c.codigo});
    EXPECT_EQ(Nfe("CNFE_EMAIL_AUT_TLS") + Nfe("CNFE_EMAIL_AUT_SSL"), c.tlsSsl) << c.codigo;
  }
  // No picked server empties the host that the last pass of the loop had set.
  servidores.AplicaServidorEmail(std::nullopt);
  EXPECT_EQ(Nfe("CNFE_EMAIL_SMTP"), "<null>");
  EXPECT_EQ(Nfe("CNFE_EMAIL_AUT_TLS") + Nfe("CNFE_EMAIL_AUT_SSL"), "00");

  servidores.AtualizaDadosFtpVarejon(false);
  EXPECT_EQ(db::FormatValue(dm_->cdsConf_Sistema.Get(0, "CSIS_FTP_PASTA")), "//backup");
  EXPECT_TRUE(servidores.UsandoFtpVarejon());
  servidores.AtualizaDadosFtpVarejon(true);
  EXPECT_TRUE(dm_->cdsConf_Sistema.Get(0, "CSIS_FTP_SERVIDOR").IsNull());
}

TEST(ServidoresPresetsTest, ReadFromTheDeploymentIniBesideTheProgram) {
  platform::testing::TempDir pasta;
  // A folder without the file gives empty presets, not an error.
  EXPECT_EQ(LePresetsServidores(pasta.Path()).smtp.host, "");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is read.
  std::ofstream(pasta.Path() / "servidores.ini")
      << "[SMTP]\r\nHost=smtp.exemplo\r\nPorta=587\r\nTLS=1\r\n[FTP]\r\nHost=ftp.exemplo\r\nPasta=/x\r\n";
  const PresetsServidores p = LePresetsServidores(pasta.Path());
  EXPECT_EQ(p.smtp.host, "smtp.exemplo");
  EXPECT_TRUE(p.smtp.tls);
  // The file has no SSL key, and a missing flag reads as false.
  EXPECT_FALSE(p.smtp.ssl);
  EXPECT_EQ(p.ftp.pasta, "/x");
}

TEST(ServidoresTestesTest, MailAndFtpTestsAgainstLocalServers) {
  const auto& certs = platform::testing::SharedTestCertificates();
  FakeMailServer correio(FakeMailServer::Mode::kStartTls, "nfe", "segredo");
  DadosEmail email{"127.0.0.1", std::to_string(correio.Port()), "Loja", "loja@exemplo.com.br", "nfe", "segredo",
                   false, true, certs.caCert.string()};
  EXPECT_EQ(Servidores::TestaEmail(email, ""), "");  // no recipient: nothing sent, nothing shown
  EXPECT_TRUE(correio.Messages().empty());
  EXPECT_EQ(Servidores::TestaEmail(email, "cliente@exemplo.com.br"), "Enviado com sucesso!");
  const auto recebidas = correio.Messages();
  // Fatal on failure, because the checks below index the first message.
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_TRUE(recebidas[0].tls);
  // Both texts are matched as they travel: the subject as an encoded word, the body as
  // quoted-printable, where "é" is the two bytes =C3=A9.
  EXPECT_NE(recebidas[0].text.find("Subject: =?UTF-8?B?Q29uZmlndXJhw6fDo28gVmFyZWpvbg==?="), std::string::npos);
  EXPECT_NE(recebidas[0].text.find("Este =C3=A9 um e-mail de testes do Varejon.\r\n\r\nParab=C3=A9ns"),
            std::string::npos)
      << recebidas[0].text;
  // A password found nowhere else in the test, so the search below proves that the failure message
  // does not repeat it.
  email.senha = "errada-789";
  const std::string falha = Servidores::TestaEmail(email, "cliente@exemplo.com.br");
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(falha.rfind("Erro ao enviar:", 0), 0u) << falha;
  EXPECT_EQ(falha.find("errada-789"), std::string::npos);

  FakeFtpServer ftp("loja", "segredo");
  // The folder has to exist on the fake server before TestaFtp changes into it.
  std::filesystem::create_directories(ftp.Home() / "pasta");
  EXPECT_EQ(Servidores::TestaFtp({"127.0.0.1", std::to_string(ftp.Port()), "loja", "segredo", "//pasta"}),
            "Enviado com sucesso!");
  // The double slash of "//pasta" is reduced to one before the command is sent.
  EXPECT_NE(ftp.Commands().find("CWD /pasta"), std::string::npos);
  EXPECT_EQ(Servidores::TestaFtp({"127.0.0.1", std::to_string(ftp.Port()), "loja", "ruim", "pasta"})
                .rfind("Erro ao acessar o servidor de FTP:", 0),
            0u);
  // A port that is not a number comes out as an exception, unlike a refused login, which comes
  // back as text.
  EXPECT_THROW(Servidores::TestaFtp({"127.0.0.1", "vinte", "loja", "segredo", "pasta"}), std::invalid_argument);
}

}  // namespace
}  // namespace packages::configuracoes
