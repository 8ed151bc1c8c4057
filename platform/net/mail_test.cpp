#include <gtest/gtest.h>

#include <filesystem>

#include "platform/net/ftp_client.h"
#include "platform/net/mail_message.h"
#include "platform/net/smtp_sender.h"
#include "platform/testing/python_peer.h"
#include "platform/testing/test_certificates.h"

namespace platform::net {
namespace {

using platform::testing::FakeFtpServer;
using platform::testing::FakeMailServer;

MailMessage Teste() {
  MailMessage m;
  m.fromAddress = "loja@exemplo.com.br";
  m.fromName = "Loja São João";
  m.to = {"cliente@exemplo.com.br"};
  m.subject = "Configuração Varejon";
  m.textBody = "Este é um e-mail de testes do Varejon.\n\nParabéns a configuração do e-mail está correta!";
  return m;
}

TEST(MailMessageTest, HeadersStayOnOneLineAndNonAsciiIsEncoded) {
  MailMessage m = Teste();
  m.subject = "Nota\r\nBcc: intruso@exemplo.com";
  m.fromName = "Loja \"Central\"";
  m.cc = {"copia@exemplo.com", "ruim\r\n@x.com"};
  const std::string text = BuildMailText(m, "Mon, 14 Dec 2026 10:00:00 -0300", "B");
  EXPECT_NE(text.find("Subject: Nota  Bcc: intruso@exemplo.com\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
  EXPECT_NE(text.find("From: \"Loja \\\"Central\\\"\" <loja@exemplo.com.br>\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Cc: <copia@exemplo.com>\r\n"), std::string::npos) << text;

  const std::string acentos = BuildMailText(Teste(), "d", "B");
  EXPECT_NE(acentos.find("Subject: =?UTF-8?B?Q29uZmlndXJhw6fDo28gVmFyZWpvbg==?=\r\n"), std::string::npos) << acentos;
  EXPECT_NE(acentos.find("Parab=C3=A9ns a configura=C3=A7=C3=A3o"), std::string::npos) << acentos;
  EXPECT_NE(acentos.find("Varejon.\r\n\r\nParab"), std::string::npos) << acentos;
}

TEST(MailMessageTest, AttachmentsAreBase64InShortLinesWithPlainNames) {
  MailMessage m = Teste();
  m.attachments.push_back({"../../nota.xml", "application/xml", std::string(100, 'x')});
  const std::string text = BuildMailText(m, "d", "FRONTEIRA");
  EXPECT_NE(text.find("Content-Type: multipart/mixed; boundary=\"FRONTEIRA\""), std::string::npos);
  EXPECT_NE(text.find("filename=\"....nota.xml\""), std::string::npos) << text;
  // 100 bytes are 136 base64 characters: one full line of 76 and the rest.
  std::string linha;
  for (int i = 0; i < 19; ++i) linha += "eHh4";
  EXPECT_NE(text.find("\r\n" + linha + "\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("--FRONTEIRA--\r\n"), std::string::npos);
}

TEST(MailMessageTest, PlainAddresses) {
  struct Case {
    const char* address;
    bool plain;
  } cases[] = {{"a@b.com", true},     {"a.b+c@d.com.br", true}, {"", false},          {"@b.com", false},
               {"a@", false},         {"a@b@c", false},         {"a b@c.com", false}, {"a@b.com\r\nRCPT", false},
               {"<a@b.com>", false},  {"a,b@c.com", false},     {"joão@b.com", false}};
  for (const Case& c : cases) EXPECT_EQ(IsPlainMailAddress(c.address), c.plain) << c.address;
}

TEST(SmtpSenderTest, PlainStartTlsAndImplicitTlsReachTheServer) {
  const auto& certs = platform::testing::SharedTestCertificates();
  struct Case {
    FakeMailServer::Mode mode;
    bool startTls, implicitTls;
  } cases[] = {{FakeMailServer::Mode::kPlain, false, false},
               {FakeMailServer::Mode::kStartTls, true, false},
               {FakeMailServer::Mode::kImplicitTls, false, true}};
  for (const Case& c : cases) {
    FakeMailServer server(c.mode, "loja", "segredo");
    SmtpServer smtp{.host = "127.0.0.1", .port = server.Port(), .user = "loja", .password = "segredo",
                    .startTls = c.startTls, .implicitTls = c.implicitTls, .caFile = certs.caCert.string()};
    const SmtpResult r = SendMail(smtp, Teste());
    ASSERT_TRUE(r.ok) << r.error;
    const auto recebidas = server.Messages();
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_EQ(recebidas[0].from, "loja@exemplo.com.br");
    EXPECT_EQ(recebidas[0].to, std::vector<std::string>{"cliente@exemplo.com.br"});
    EXPECT_EQ(recebidas[0].login, "loja");
    EXPECT_EQ(recebidas[0].tls, c.startTls || c.implicitTls);
    EXPECT_NE(recebidas[0].text.find("Parab=C3=A9ns"), std::string::npos);
  }
}

TEST(SmtpSenderTest, RefusalsComeBackAsTextWithoutThePassword) {
  const auto& certs = platform::testing::SharedTestCertificates();
  FakeMailServer server(FakeMailServer::Mode::kStartTls, "loja", "segredo");
  SmtpServer smtp{.host = "127.0.0.1", .port = server.Port(), .user = "loja", .password = "senha-errada-123",
                  .startTls = true, .caFile = certs.caCert.string()};
  SmtpResult r = SendMail(smtp, Teste());
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(r.error.find("senha-errada-123"), std::string::npos);

  // Without the test CA the server is not trusted.
  smtp.password = "segredo";
  smtp.caFile.clear();
  r = SendMail(smtp, Teste());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(server.Messages().empty());

  MailMessage semDestino = Teste();
  semDestino.to.clear();
  EXPECT_FALSE(SendMail(smtp, semDestino).ok);
  MailMessage injetado = Teste();
  injetado.to = {"a@b.com>\r\nRCPT TO:<c@d.com"};
  EXPECT_FALSE(SendMail(smtp, injetado).ok);
}

// 127.0.0.2 stands for an outside mail server: the password goes only inside
// TLS, STARTTLS is required even when the settings did not ask for it.
TEST(SmtpSenderTest, ALoginToAnOutsideHostGoesOnlyOverTls) {
  const auto& certs = platform::testing::SharedTestCertificates();
  {
    FakeMailServer semTls(FakeMailServer::Mode::kPlain, "loja", "segredo", "127.0.0.2");
    SmtpServer smtp{.host = "127.0.0.2", .port = semTls.Port(), .user = "loja", .password = "segredo",
                    .caFile = certs.caCert.string()};
    const SmtpResult r = SendMail(smtp, Teste());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("não oferece conexão segura (TLS): a senha não foi enviada"), std::string::npos) << r.error;
    EXPECT_TRUE(semTls.Messages().empty());
  }
  {
    FakeMailServer comTls(FakeMailServer::Mode::kStartTls, "loja", "segredo", "127.0.0.2");
    SmtpServer smtp{.host = "127.0.0.2", .port = comTls.Port(), .user = "loja", .password = "segredo",
                    .caFile = certs.caCert.string()};
    const SmtpResult r = SendMail(smtp, Teste());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(comTls.Messages().size(), 1u);
    EXPECT_TRUE(comTls.Messages()[0].tls);
    EXPECT_EQ(comTls.Messages()[0].login, "loja");
  }
  {
    // Without a login nothing secret travels: plain stays plain.
    FakeMailServer aberto(FakeMailServer::Mode::kPlain, "", "", "127.0.0.2");
    const SmtpResult r = SendMail({.host = "127.0.0.2", .port = aberto.Port()}, Teste());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(aberto.Messages().at(0).tls);
  }
}

TEST(FtpClientTest, FolderPaths) {
  EXPECT_EQ(FtpFolderPath("//pasta"), "/pasta");
  EXPECT_EQ(FtpFolderPath("pasta/sub"), "/pasta/sub");
  EXPECT_EQ(FtpFolderPath("/"), "/");
  EXPECT_EQ(FtpFolderPath(""), "/");
  EXPECT_EQ(FtpFolderPath("///x"), "//x");
}

TEST(FtpClientTest, OpensTheFolderFromTheRootAndReportsRefusals) {
  FakeFtpServer server("loja", "segredo");
  std::filesystem::create_directories(server.Home() / "pasta" / "sub");
  FtpResult r = FtpOpenFolder({"127.0.0.1", server.Port(), "loja", "segredo"}, "//pasta");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NE(server.Commands().find("CWD /pasta"), std::string::npos) << server.Commands();
  EXPECT_TRUE(FtpOpenFolder({"127.0.0.1", server.Port(), "loja", "segredo"}, "pasta/sub").ok);
  EXPECT_TRUE(FtpOpenFolder({"127.0.0.1", server.Port(), "loja", "segredo"}, "").ok);

  r = FtpOpenFolder({"127.0.0.1", server.Port(), "loja", "segredo"}, "nao-existe");
  EXPECT_FALSE(r.ok);
  r = FtpOpenFolder({"127.0.0.1", server.Port(), "loja", "errada-456"}, "pasta");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.find("errada-456"), std::string::npos);
  EXPECT_EQ(server.Commands().find("errada-456"), std::string::npos);
}

// The caller hears of the login before the folder is asked for, and the
// folder goes over that same login.
TEST(FtpConexaoTest, SaysItIsInBeforeTheFolderIsTried) {
  FakeFtpServer server("loja", "segredo");
  std::filesystem::create_directories(server.Home() / "pasta");
  std::string naEntrada;
  int chamadas = 0;
  const FtpResult r = FtpOpenFolder({"127.0.0.1", server.Port(), "loja", "segredo"}, "pasta", [&] {
    ++chamadas;
    naEntrada = server.Commands();
  });
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(chamadas, 1);
  EXPECT_NE(naEntrada.find("USER loja"), std::string::npos) << naEntrada;
  EXPECT_EQ(naEntrada.find("CWD /pasta"), std::string::npos) << naEntrada;
  const std::string depois = server.Commands();
  EXPECT_NE(depois.find("CWD /pasta"), std::string::npos) << depois;
  EXPECT_EQ(depois.find("USER"), depois.rfind("USER")) << depois;

  EXPECT_FALSE(FtpOpenFolder({"127.0.0.1", server.Port(), "loja", "errada"}, "pasta", [&] { ++chamadas; }).ok);
  EXPECT_EQ(chamadas, 1);
}

// 127.0.0.2 stands for an outside FTP server: explicit TLS, server verified.
TEST(FtpClientTest, AnOutsideHostIsCheckedOverExplicitTlsOnly) {
  const auto& certs = platform::testing::SharedTestCertificates();
  {
    FakeFtpServer semTls("loja", "segredo", false, "127.0.0.2");
    std::filesystem::create_directories(semTls.Home() / "pasta");
    const FtpResult r = FtpOpenFolder(
        {.host = "127.0.0.2", .port = semTls.Port(), .user = "loja", .password = "segredo", .caFile = certs.caCert.string()},
        "pasta");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("não oferece conexão segura (TLS): a senha não foi enviada"), std::string::npos) << r.error;
    EXPECT_EQ(semTls.Commands().find("USER"), std::string::npos) << semTls.Commands();
  }
  FakeFtpServer comTls("loja", "segredo", true, "127.0.0.2");
  std::filesystem::create_directories(comTls.Home() / "pasta");
  FtpServer ftp{.host = "127.0.0.2", .port = comTls.Port(), .user = "loja", .password = "segredo",
                .caFile = certs.caCert.string()};
  FtpResult r = FtpOpenFolder(ftp, "pasta");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NE(comTls.Commands().find("AUTH TLS"), std::string::npos) << comTls.Commands();
  EXPECT_NE(comTls.Commands().find("CWD /pasta"), std::string::npos) << comTls.Commands();
  // The server must prove who it is.
  ftp.caFile.clear();
  r = FtpOpenFolder(ftp, "pasta");
  EXPECT_FALSE(r.ok);
}

}  // namespace
}  // namespace platform::net
