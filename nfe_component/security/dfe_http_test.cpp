#include <openssl/ssl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <gtest/gtest.h>

#include "nfe_component/security/dfe_http_win_http.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/testing/certificados_teste.h"
#include "platform/testing/fake_server.h"
#include "platform/testing/refused_address.h"
#include "platform/testing/test_certificates.h"

namespace nfe {
namespace {

using platform::testing::ClientCertMode;
using platform::testing::FakeServer;
using platform::testing::FakeServerOptions;
using platform::testing::ScriptedReply;
using teste::Mensagem;
using teste::TestPki;
using Clock = std::chrono::steady_clock;

constexpr int kTempoFolgado = 60000;

ScriptedReply Resposta(int status, const std::string& body, std::chrono::milliseconds delay = {}) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = body;
  reply.delay = delay;
  return reply;
}

class HttpTest : public ::testing::TestWithParam<TSSLHttpLib> {
 protected:
  void Configurar(TDFeSSL& ssl) {
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLHttpLib(GetParam());
    ssl.SetDadosPFX(teste::LerArquivoTeste(TestPki().clientP12));
    ssl.SetSenha(TestPki().senha);
    ssl.SetArquivoCA(TestPki().caCert);
    // A handshake under a loaded machine may take seconds; tests of the
    // time-out set their own.
    ssl.SetTimeOut(kTempoFolgado);
    ssl.SetOnLog([this](const std::string& line) { log_ += line + "\n"; });
  }
  std::string log_;
};

TEST_P(HttpTest, ConfiguredProxyCarriesTheRequestWithItsCredentials) {
  // The authority stands behind the proxy, which tunnels every name to it.
  FakeServer autoridade(teste::ServidorHttps(ClientCertMode::kNone));
  autoridade.SetDefaultReply(Resposta(200, "via proxy"));
  FakeServerOptions tunel = FakeServerOptions::Http();
  tunel.tunnelPort = autoridade.Port();
  FakeServer proxy(tunel);
  TDFeSSL ssl;
  Configurar(ssl);
  ssl.SetUseCertificateHTTP(false);
  ssl.SetProxyHost("127.0.0.1");
  ssl.SetProxyPort(std::to_string(proxy.Port()));
  ssl.SetProxyUser("usuario");
  ssl.SetProxyPass("segredo");
  std::string envelope = "<x/>";
  const std::string host = platform::testing::TestCertificates::kOutsideHost;
  // The authority's host is never resolved here: the proxy reaches it.
  EXPECT_EQ(ssl.Enviar(envelope, "https://" + host + "/ws/servico.asmx", "acao"), "via proxy");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  const auto request = proxy.Requests()[0];
  EXPECT_EQ(request.method, "CONNECT");
  EXPECT_EQ(request.target, host + ":443");
  EXPECT_EQ(request.Header("Proxy-Authorization").value_or(""), "Basic dXN1YXJpbzpzZWdyZWRv");
  ASSERT_EQ(autoridade.Requests().size(), 1u);
  EXPECT_EQ(autoridade.Requests()[0].target, "/ws/servico.asmx");
  EXPECT_EQ(autoridade.Requests()[0].body, envelope);
  EXPECT_EQ(log_.find("segredo"), std::string::npos);
  // Plain HTTP to an outside host is refused before anything leaves, proxy or not.
  EXPECT_ANY_THROW(ssl.Enviar(envelope, "http://sefaz.invalid/ws/servico.asmx", "acao"));
  EXPECT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.ConnectionsAccepted(), 1u);
  // This machine is reached around the proxy, credentials and all.
  FakeServer local(FakeServerOptions::Http());
  local.SetDefaultReply(Resposta(200, "direto"));
  EXPECT_EQ(ssl.Enviar(envelope, "http://localhost:" + std::to_string(local.Port()) + "/ws", "acao"), "direto");
  EXPECT_EQ(local.Requests().size(), 1u);
  EXPECT_EQ(proxy.ConnectionsAccepted(), 1u);
  // Host and port kept with blanks and a line break at their ends reach the same proxy.
  TDFeSSL comBordas;
  Configurar(comBordas);
  comBordas.SetUseCertificateHTTP(false);
  comBordas.SetProxyHost(" 127.0.0.1\r\n");
  comBordas.SetProxyPort(" " + std::to_string(proxy.Port()) + "\r\n");
  EXPECT_EQ(comBordas.Enviar(envelope, "https://" + host + "/ws/servico.asmx", "acao"), "via proxy");
  EXPECT_EQ(proxy.Requests().size(), 2u);
}

// Waits of a second or more: kept apart so the quick runs can leave them out.
class HttpTimeOutTest : public HttpTest {};

TEST_P(HttpTest, PostWithClientCertificateReachesAServerThatRequiresIt) {
  FakeServer server(teste::ServidorHttps(ClientCertMode::kRequire));
  server.SetDefaultReply(Resposta(200, "<retorno>ok</retorno>"));
  TDFeSSL ssl;
  Configurar(ssl);
  std::string envelope = "<soap:Envelope/>";
  EXPECT_EQ(ssl.Enviar(envelope, server.BaseUrl() + "/ws/NFeAutorizacao4.asmx", "urn:acao"), "<retorno>ok</retorno>");
  EXPECT_EQ(ssl.HTTPResultCode(), 200);
  ASSERT_EQ(server.Requests().size(), 1u);
  const auto request = server.Requests()[0];
  EXPECT_NE(request.clientCertSubject.find("EMPRESA TESTE LTDA:12345678000195"), std::string::npos);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, envelope);
  EXPECT_EQ(request.Header("SOAPAction").value_or(""), "\"urn:acao\"");
  EXPECT_EQ(request.Header("Content-Type").value_or("").rfind("application/soap+xml; charset=utf-8", 0), 0u);
  EXPECT_EQ(log_, "");

  // Without the certificate the server refuses the handshake.
  ssl.SetUseCertificateHTTP(false);
  const std::string msg = Mensagem([&] { ssl.Enviar(envelope, server.BaseUrl() + "/ws", "urn:acao"); });
  EXPECT_EQ(msg.rfind("Erro Interno: ", 0), 0u) << msg;
  EXPECT_TRUE(server.WaitForHandshakeFailures(1, std::chrono::seconds(60)));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_P(HttpTest, ServerOfAnUnknownAuthorityIsRefusedUnlessTrustedOrCheckedOff) {
  FakeServerOptions options;
  options.tls = true;
  options.certFile = TestPki().otherServerCert;
  options.keyFile = TestPki().otherServerKey;
  FakeServer server(options);
  server.SetDefaultReply(Resposta(200, "ok"));
  TDFeSSL ssl;
  Configurar(ssl);
  std::string envelope = "<x/>";
  EXPECT_EQ(Mensagem([&] { ssl.Enviar(envelope, server.BaseUrl() + "/ws", ""); }).rfind("Erro Interno: ", 0), 0u);
  ssl.SetArquivoCA("");
  EXPECT_EQ(Mensagem([&] { ssl.Enviar(envelope, server.BaseUrl() + "/ws", ""); }).rfind("Erro Interno: ", 0), 0u);
  EXPECT_EQ(server.Requests().size(), 0u);

  ssl.SetArquivoCA(TestPki().otherCaCert);
  EXPECT_EQ(ssl.Enviar(envelope, server.BaseUrl() + "/ws", ""), "ok");
  EXPECT_EQ(log_, "");

  ssl.SetArquivoCA("");
  ssl.SetVerificarServidor(false);
  EXPECT_EQ(ssl.Enviar(envelope, server.BaseUrl() + "/ws?token=1", ""), "ok");
  EXPECT_NE(log_.find("Conexão sem verificação do certificado do servidor"), std::string::npos);
  EXPECT_NE(log_.find(server.BaseUrl() + "/ws"), std::string::npos);
  EXPECT_EQ(log_.find("token"), std::string::npos);
}

TEST_P(HttpTest, OldTlsVersionsRunOnTls12AndAreLogged) {
  FakeServerOptions options = teste::ServidorHttps();
  options.minTlsVersion = TLS1_2_VERSION;
  options.maxTlsVersion = TLS1_2_VERSION;
  FakeServer server(options);
  server.SetDefaultReply(Resposta(200, "ok"));
  TDFeSSL ssl;
  Configurar(ssl);
  ssl.SetSSLType(TSSLType::LT_TLSv1);
  std::string envelope = "<x/>";
  EXPECT_EQ(ssl.Enviar(envelope, server.BaseUrl() + "/ws", ""), "ok");
  EXPECT_NE(log_.find("SSLType LT_TLSv1 não é mais aceito; usando TLS 1.2"), std::string::npos) << log_;
  if (GetParam() != TSSLHttpLib::httpOpenSSL) return;
  // The SSL versions this OpenSSL does not offer fail before any connection, naming the version.
  const size_t pedidos = server.Requests().size();
  for (TSSLType tipo : {TSSLType::LT_SSLv2, TSSLType::LT_SSLv3}) {
    SCOPED_TRACE(SSLTypeToStr(tipo));
    ssl.SetSSLType(tipo);
    const std::string msg = Mensagem([&] { ssl.Enviar(envelope, server.BaseUrl() + "/ws", ""); });
    EXPECT_EQ(msg.rfind("Erro Interno: 0\r\nErro HTTP: 0\r\nURL: ", 0), 0u) << msg;
    EXPECT_NE(msg.find(std::string(OpenSSL_version(OPENSSL_VERSION)) + ", não suporta " + SSLTypeToStr(tipo)),
              std::string::npos)
        << msg;
  }
  EXPECT_EQ(server.Requests().size(), pedidos);
}

TEST_P(HttpTest, StatusValidationAndGetWithoutBody) {
  FakeServer server(FakeServerOptions::Http());
  server.SetReply("/erro", Resposta(500, "<falha/>"));
  server.SetReply("/ok", Resposta(200, "corpo"));
  TDFeSSL ssl;
  Configurar(ssl);
  ssl.SetUseCertificateHTTP(false);
  std::string envelope = "<x/>";
  const std::string msg = Mensagem([&] { ssl.Enviar(envelope, server.BaseUrl() + "/erro", ""); });
  EXPECT_EQ(msg.rfind("Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + server.BaseUrl() + "/erro", 0), 0u) << msg;
  EXPECT_EQ(msg.substr(msg.size() - 8), "<falha/>");
  EXPECT_EQ(ssl.Enviar(envelope, server.BaseUrl() + "/erro", "", "", "", false), "<falha/>");

  std::string vazio;
  EXPECT_EQ(ssl.Enviar(vazio, server.BaseUrl() + "/ok", "", "text/plain", "Bearer abc"), "corpo");
  const auto last = server.Requests().back();
  EXPECT_EQ(last.method, "GET");
  EXPECT_EQ(last.Header("Authorization").value_or(""), "Bearer abc");
  EXPECT_FALSE(last.Header("SOAPAction").has_value());
}

TEST_P(HttpTimeOutTest, StallingServerTimesOutAfterTheConfiguredTime) {
  FakeServer server(FakeServerOptions::Http());
  // The reply would come long after any time-out, so a generous upper bound
  // still tells a time-out from a reply on a slow, loaded runner.
  server.SetDefaultReply(Resposta(200, "tarde", std::chrono::milliseconds(30000)));
  TDFeSSL ssl;
  Configurar(ssl);
  ssl.SetUseCertificateHTTP(false);
  ssl.SetTimeOut(1500);
  std::string envelope = "<x/>";
  const auto inicio = Clock::now();
  const std::string msg = Mensagem([&] { ssl.Enviar(envelope, server.BaseUrl() + "/ws", ""); });
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - inicio).count();
  EXPECT_GE(ms, 1400);
  EXPECT_LT(ms, 15000);
  const int esperado = GetParam() == TSSLHttpLib::httpOpenSSL ? 10060 : 12002;
  EXPECT_EQ(ssl.InternalErrorCode(), esperado);
  EXPECT_EQ(msg.rfind("Erro Interno: " + std::to_string(esperado), 0), 0u) << msg;
  server.Stop();
}

TEST_P(HttpTimeOutTest, AbandonedThreadedPostDoesNotOutliveItsFacade) {
  FakeServer server(FakeServerOptions::Http());
  // The reply would come long after any time-out, so a generous upper bound
  // still tells a time-out from a reply on a slow, loaded runner.
  server.SetDefaultReply(Resposta(200, "tarde", std::chrono::milliseconds(30000)));
  Clock::time_point inicio;
  {
    TDFeSSL ssl;
    Configurar(ssl);
    ssl.SetUseCertificateHTTP(false);
    ssl.SetTimeOut(1500);
    ssl.SetTimeOutPorThread(true);
    std::string envelope = "<x/>";
    inicio = Clock::now();
    EXPECT_EQ(Mensagem([&] { ssl.Enviar(envelope, server.BaseUrl() + "/ws", ""); }),
              "Timeout - Não foi possível obter a resposta do servidor");
    // The wait lasts the time-out in whole seconds (1.5 s gives 1 s), never
    // less; that it ended before the reply came is what the message says.
    const auto espera = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - inicio).count();
    EXPECT_GE(espera, 1000);
    EXPECT_TRUE(server.WaitForRequests(1, std::chrono::seconds(60)));
  }
  // The facade went while the post was still waiting for its reply.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - inicio).count();
  EXPECT_LT(ms, 15000);
  server.Stop();
}

TEST_P(HttpTest, ThreadedPostReturnsTheReplyOrTheTransportError) {
  FakeServer server(teste::ServidorHttps(ClientCertMode::kRequire));
  server.SetReply("/ok", Resposta(200, "resposta"));
  server.SetReply("/erro", Resposta(503, "fora"));
  TDFeSSL ssl;
  Configurar(ssl);
  ssl.SetTimeOutPorThread(true);
  std::string envelope = "<x/>";
  EXPECT_EQ(ssl.Enviar(envelope, server.BaseUrl() + "/ok", "acao"), "resposta");
  std::string vazio;
  EXPECT_EQ(Mensagem([&] { ssl.Enviar(vazio, server.BaseUrl() + "/ok", "acao"); }),
            "TDFeSendThread, parâmetros inválidos");
  EXPECT_EQ(Mensagem([&] { ssl.Enviar(envelope, server.BaseUrl() + "/erro", "acao"); })
                .rfind("Erro na thread de envio: Erro Interno: 0\r\nErro HTTP: 503", 0),
            0u);
}

// A fake authority that keeps its connections open and requires a client certificate.
FakeServerOptions ServidorPersistente() {
  FakeServerOptions options = teste::ServidorHttps(ClientCertMode::kRequire);
  options.keepAlive = true;
  return options;
}

TEST_P(HttpTest, PostsShareTheirConnectionUntilTheCertificateChanges) {
  FakeServer server(ServidorPersistente());
  server.SetDefaultReply(Resposta(200, "resposta"));
  TDFeSSL ssl;
  Configurar(ssl);
  std::string envelope = "<x/>";
  const std::string url = server.BaseUrl() + "/ws";
  auto enviar = [&] {
    EXPECT_EQ(ssl.Enviar(envelope, url, "acao"), "resposta");
    return server.Requests().back();
  };
  const auto primeiro = enviar();
  EXPECT_NE(primeiro.clientCertSubject.find("EMPRESA TESTE LTDA:12345678000195"), std::string::npos);
  EXPECT_EQ(enviar().connection, primeiro.connection);
  // Posts on threads of their own go on the same connection.
  ssl.SetTimeOutPorThread(true);
  EXPECT_EQ(enviar().connection, primeiro.connection);
  EXPECT_EQ(enviar().connection, primeiro.connection);

  // Another certificate: the next post opens a connection of its own and
  // presents the new certificate, with no session of the old one.
  ssl.SetDadosPFX(teste::LerArquivoTeste(TestPki().plainP12));
  const auto depois = enviar();
  EXPECT_NE(depois.connection, primeiro.connection);
  EXPECT_FALSE(depois.tlsResumed);
  EXPECT_NE(depois.clientCertSubject.find("Cliente Teste"), std::string::npos) << depois.clientCertSubject;
  EXPECT_EQ(depois.clientCertSubject.find("EMPRESA"), std::string::npos);
  EXPECT_EQ(enviar().connection, depois.connection);

  // Back to the first certificate and its trust settings changed: never a
  // connection or session of another configuration.
  ssl.SetDadosPFX(teste::LerArquivoTeste(TestPki().clientP12));
  ssl.SetSSLType(TSSLType::LT_TLSv1_3);
  const auto terceiro = enviar();
  EXPECT_NE(terceiro.connection, depois.connection);
  EXPECT_FALSE(terceiro.tlsResumed);
  EXPECT_NE(terceiro.clientCertSubject.find("EMPRESA TESTE LTDA"), std::string::npos);
  EXPECT_EQ(server.HandshakeFailures(), 0u);
}

TEST_P(HttpTimeOutTest, AbandonedPostLeavesNoConnectionForTheNext) {
  FakeServer server(ServidorPersistente());
  server.SetDefaultReply(Resposta(200, "resposta"));
  TDFeSSL ssl;
  Configurar(ssl);
  ssl.SetTimeOutPorThread(true);
  std::string envelope = "<x/>";
  const std::string url = server.BaseUrl() + "/ws";
  EXPECT_EQ(ssl.Enviar(envelope, url, "acao"), "resposta");
  const size_t primeira = server.Requests().back().connection;
  // The next reply stalls on the kept connection until the post is abandoned.
  server.QueueReply(Resposta(200, "tarde", std::chrono::milliseconds(120000)));
  ssl.SetTimeOut(1500);
  EXPECT_EQ(Mensagem([&] { ssl.Enviar(envelope, url, "acao"); }),
            "Timeout - Não foi possível obter a resposta do servidor");
  EXPECT_EQ(server.Requests().back().connection, primeira);
  ssl.SetTimeOut(kTempoFolgado);
  EXPECT_EQ(ssl.Enviar(envelope, url, "acao"), "resposta");
  const auto depois = server.Requests().back();
  EXPECT_EQ(depois.body, envelope);
  EXPECT_NE(depois.connection, primeira);
  EXPECT_FALSE(depois.tlsResumed);
  server.Stop();
}

std::string NomeBackEnd(const ::testing::TestParamInfo<TSSLHttpLib>& info) {
  return info.param == TSSLHttpLib::httpOpenSSL ? "OpenSSL" : "WinHttp";
}

// Header values come from settings and the services table: blanks and line
// ends around them are dropped, and a line break inside one, which would end
// the header and begin another, is refused before anything is sent.
TEST_P(HttpTest, HeaderValuesAreTrimmedAndALineBreakInsideIsRefused) {
  FakeServer server(FakeServerOptions::Http());
  server.SetDefaultReply(Resposta(200, "ok"));
  TDFeSSL ssl;
  Configurar(ssl);
  ssl.SetUseCertificateHTTP(false);
  std::string envelope = "<x/>";
  EXPECT_EQ(ssl.Enviar(envelope, server.BaseUrl() + "/ws", " urn:acao\r\n", "", "Bearer abc\r\n"), "ok");
  ASSERT_EQ(server.Requests().size(), 1u);
  const auto request = server.Requests()[0];
  EXPECT_EQ(request.Header("SOAPAction").value_or(""), "\"urn:acao\"");
  EXPECT_EQ(request.Header("Authorization").value_or(""), "Bearer abc");
  EXPECT_EQ(request.body, envelope);

  struct Caso {
    const char* soapAction;
    const char* auth;
    const char* cabecalho;
  };
  for (const Caso& caso : {Caso{"urn:acao", "Bearer abc\r\nX-Injetado: 1", "Authorization"},
                           Caso{"urn:acao\nX-Injetado: 1", "", "SOAPAction"}}) {
    SCOPED_TRACE(caso.cabecalho);
    EXPECT_EQ(Mensagem([&] { ssl.Enviar(envelope, server.BaseUrl() + "/ws", caso.soapAction, "", caso.auth); }),
              std::string("O valor do cabeçalho HTTP \"") + caso.cabecalho +
                  "\" tem uma quebra de linha no meio; corrija-o na configuração de onde ele vem");
  }
  // A header the caller adds by hand: the OpenSSL engine refuses it in its
  // own words; under every engine the transfer beneath sends nothing.
  TDFeSSLHttpClass& http = ssl.SSLHttpClass();
  http.Limpar();
  http.HeaderReq().push_back({"Authorization", "Bearer abc\r\nX-Injetado: 1"});
  const std::string recusa = Mensagem([&] { http.ExecutarMetodo("GET", server.BaseUrl() + "/ws"); });
  EXPECT_NE(recusa, "(nenhuma exceção)");
  if (GetParam() == TSSLHttpLib::httpOpenSSL) {
    EXPECT_NE(recusa.find("Authorization"), std::string::npos);
    EXPECT_NE(http.DescricaoUltimoErro().find("quebra de linha"), std::string::npos);
  }
  EXPECT_EQ(server.Requests().size(), 1u);
}

// A peer that answers at once and then sends its reply a little at a time,
// each piece well within the time-out but the whole reply longer than it:
// the time-out bounds each wait for the peer, not the whole exchange.
class RespostaAosPoucos {
 public:
  RespostaAosPoucos(int pedacos, std::chrono::milliseconds intervalo) {
    escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(escuta_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::listen(escuta_, 1);
    socklen_t len = sizeof(addr);
    ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&addr), &len);
    porta_ = ntohs(addr.sin_port);
    corpo_ = std::string(static_cast<size_t>(pedacos) * 10, 'x');
    thread_ = std::thread([this, pedacos, intervalo] {
      const int fd = ::accept(escuta_, nullptr, nullptr);
      if (fd < 0) return;
      std::string pedido;
      char buf[4096];
      while (pedido.find("<x/>") == std::string::npos) {
        const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) break;
        pedido.append(buf, static_cast<size_t>(n));
      }
      const std::string cabecalho = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(corpo_.size()) +
                                    "\r\nConnection: close\r\n\r\n";
      ::send(fd, cabecalho.data(), cabecalho.size(), MSG_NOSIGNAL);
      for (int i = 0; i < pedacos; ++i) {
        std::this_thread::sleep_for(intervalo);
        if (::send(fd, corpo_.data() + i * 10, 10, MSG_NOSIGNAL) <= 0) break;
      }
      ::close(fd);
    });
  }
  ~RespostaAosPoucos() {
    ::shutdown(escuta_, SHUT_RDWR);
    thread_.join();
    ::close(escuta_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(porta_) + "/ws"; }
  const std::string& Corpo() const { return corpo_; }

 private:
  int escuta_ = -1;
  int porta_ = 0;
  std::string corpo_;
  std::thread thread_;
};

TEST_P(HttpTest, ReplyThatKeepsComingIsNotCutOffByTheTimeOut) {
  // 30 pieces 100 ms apart: three seconds in all, twice the time-out.
  RespostaAosPoucos servidor(30, std::chrono::milliseconds(100));
  TDFeSSL ssl;
  Configurar(ssl);
  ssl.SetUseCertificateHTTP(false);
  ssl.SetTimeOut(1500);
  std::string envelope = "<x/>";
  EXPECT_EQ(ssl.Enviar(envelope, servidor.Url(), ""), servidor.Corpo());
  EXPECT_EQ(ssl.HTTPResultCode(), 200);
  EXPECT_EQ(ssl.InternalErrorCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, HttpTest, ::testing::Values(TSSLHttpLib::httpOpenSSL, TSSLHttpLib::httpWinHttp),
                         NomeBackEnd);
INSTANTIATE_TEST_SUITE_P(BackEnds, HttpTimeOutTest,
                         ::testing::Values(TSSLHttpLib::httpOpenSSL, TSSLHttpLib::httpWinHttp), NomeBackEnd);

TEST(HttpOpenSSLTest, HostHeaderCarriesNoPort) {
  FakeServer server(FakeServerOptions::Http());
  server.SetDefaultReply(Resposta(200, "ok"));
  TDFeSSL ssl;
  ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
  ssl.SetUseCertificateHTTP(false);
  std::string envelope = "<x/>";
  ssl.Enviar(envelope, server.BaseUrl() + "/ws", "");
  EXPECT_EQ(server.Requests()[0].Header("Host").value_or(""), "127.0.0.1");
  EXPECT_EQ(server.Requests()[0].Header("User-Agent").value_or(""), "Synapse OpenSSL Fiscal/1.0");
}

TEST(HttpWinHttpTest, HeadersRedirectionsAndErrorTexts) {
  FakeServer server(FakeServerOptions::Http());
  ScriptedReply see = Resposta(303, "");
  see.headers = {{"Location", "destino; x=1"}};
  server.SetReply("/ws/origem", see);
  server.SetReply("/ws/destino", Resposta(200, "final"));
  ScriptedReply loop = Resposta(302, "volta");
  loop.headers = {{"Location", "/loop"}};
  server.SetReply("/loop", loop);

  TDFeSSL ssl;
  ssl.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
  ssl.SetUseCertificateHTTP(false);
  std::string envelope = "<x/>";
  EXPECT_EQ(ssl.Enviar(envelope, server.BaseUrl() + "/ws/origem", "acao"), "final");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].Header("Host").value_or(""), "127.0.0.1:" + std::to_string(server.Port()));
  EXPECT_EQ(requests[0].Header("Content-Type").value_or(""),
            "application/soap+xml; charset=utf-8; charset=utf-8");
  EXPECT_EQ(requests[0].Header("Accept-Charset").value_or(""), "utf-8");
  EXPECT_EQ(requests[0].Header("SOAPAction").value_or(""), "\"acao\"");
  EXPECT_EQ(requests[0].Header("User-Agent").value_or(""), "WinHTTP Fiscal/1.0");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].body, "");
  EXPECT_EQ(requests[1].Path(), "/ws/destino");

  // After ten redirections the last reply is returned as it is.
  EXPECT_EQ(ssl.Enviar(envelope, server.BaseUrl() + "/loop", "", "", "", false), "volta");
  EXPECT_EQ(server.Requests().size(), 2u + 11u);
  EXPECT_EQ(ssl.HTTPResultCode(), 302);

  EXPECT_EQ(TDFeHttpWinHttp::TextoErro(12002), "Erro: 12002 - TimeOut de Requisição");
  EXPECT_EQ(TDFeHttpWinHttp::TextoErro(0), "");
  EXPECT_EQ(TDFeHttpWinHttp::TextoErro(12999), "Erro: 12999 - ");
}

// A Location without a scheme is resolved against the request's path: a
// query with "/" in it is no part of the folder, blanks and ";" parameters go.
TEST(HttpWinHttpTest, LocationIsResolvedAgainstThePathOfTheRequest) {
  FakeServer server(FakeServerOptions::Http());
  const std::string hostPorta = "127.0.0.1:" + std::to_string(server.Port());
  const struct {
    const char* origem;
    std::string location;
    const char* destino;
  } casos[] = {
      {"/ws/a/origem?tipo=x/y", "destino", "/ws/a/destino"},
      {"/ws/a/origem", "  destino ; x=1 ", "/ws/a/destino"},
      {"/ws/a/origem", "/raiz/destino", "/raiz/destino"},
      {"/ws/a/origem", "//" + hostPorta + "/outro/destino", "/outro/destino"},
      {"/ws/a/origem", "http://" + hostPorta + "/abs/destino", "/abs/destino"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.origem + std::string(" -> ") + caso.location);
    ScriptedReply mover = Resposta(302, "");
    mover.headers = {{"Location", caso.location}};
    server.QueueReply(mover);
    server.QueueReply(Resposta(200, "final"));
    TDFeSSL ssl;
    ssl.SetSSLHttpLib(TSSLHttpLib::httpWinINet);
    ssl.SetUseCertificateHTTP(false);
    std::string envelope = "<x/>";
    const size_t antes = server.Requests().size();
    EXPECT_EQ(ssl.Enviar(envelope, server.BaseUrl() + caso.origem, "acao"), "final");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), antes + 2);
    EXPECT_EQ(requests.back().Path(), caso.destino);
    EXPECT_EQ(requests.back().method, "GET");
  }
}

TEST(HttpWinHttpTest, RedirectFromHttpsToPlainHttpIsRefused) {
  FakeServer plain(FakeServerOptions::Http());
  plain.SetDefaultReply(Resposta(200, teste::LerArquivoTeste(TestPki().clientP12)));
  FakeServer server(teste::ServidorHttps());
  ScriptedReply downgrade = Resposta(302, "");
  downgrade.headers = {{"Location", "http://usuario:segredo@127.0.0.1:" + std::to_string(plain.Port()) + "/cert.pfx"}};
  server.SetDefaultReply(downgrade);

  TDFeSSL ssl;
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
  ssl.SetArquivoCA(TestPki().caCert);
  ssl.SetSenha(TestPki().senha);
  ssl.SetURLPFX(server.BaseUrl() + "/cert.pfx");
  ssl.SetArquivoPFX(teste::PastaTemporaria("redir") + "/cert.pfx");
  const std::string mensagem = Mensagem([&] { (void)ssl.GetCertCNPJ(); });
  EXPECT_NE(mensagem.find("Redirecionamento de HTTPS para HTTP recusado"), std::string::npos) << mensagem;
  EXPECT_EQ(mensagem.find("segredo"), std::string::npos) << mensagem;
  EXPECT_TRUE(plain.Requests().empty());
}

// WinINet follows the machine's protocol settings and never reads SSLType;
// WinHTTP asks for the version named, and its set for any other value stops
// at TLS 1.2.
TEST(HttpWinHttpTest, EachEngineTakesSSLTypeItsOwnWay) {
  const struct {
    TSSLHttpLib lib;
    TSSLType tipo;
    int servidorMin, servidorMax;
    bool conecta;
  } casos[] = {
      {TSSLHttpLib::httpWinHttp, TSSLType::LT_all, TLS1_3_VERSION, TLS1_3_VERSION, false},
      {TSSLHttpLib::httpWinHttp, TSSLType::LT_all, TLS1_2_VERSION, TLS1_3_VERSION, true},
      {TSSLHttpLib::httpWinHttp, TSSLType::LT_TLSv1_3, TLS1_2_VERSION, TLS1_2_VERSION, false},
      {TSSLHttpLib::httpWinHttp, TSSLType::LT_TLSv1_3, TLS1_3_VERSION, TLS1_3_VERSION, true},
      {TSSLHttpLib::httpWinINet, TSSLType::LT_all, TLS1_3_VERSION, TLS1_3_VERSION, true},
      {TSSLHttpLib::httpWinINet, TSSLType::LT_TLSv1_2, TLS1_3_VERSION, TLS1_3_VERSION, true},
      {TSSLHttpLib::httpWinINet, TSSLType::LT_TLSv1, TLS1_2_VERSION, TLS1_2_VERSION, true},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.lib == TSSLHttpLib::httpWinINet ? "WinINet " : "WinHTTP ") +
                 SSLTypeToStr(caso.tipo) + " servidor " + std::to_string(caso.servidorMin) + "-" +
                 std::to_string(caso.servidorMax));
    FakeServerOptions options = teste::ServidorHttps();
    options.minTlsVersion = caso.servidorMin;
    options.maxTlsVersion = caso.servidorMax;
    FakeServer server(options);
    server.SetDefaultReply(Resposta(200, "ok"));
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLHttpLib(caso.lib);
    ssl.SetUseCertificateHTTP(false);
    ssl.SetArquivoCA(TestPki().caCert);
    ssl.SetTimeOut(kTempoFolgado);
    ssl.SetSSLType(caso.tipo);
    std::string log;
    ssl.SetOnLog([&log](const std::string& line) { log += line + "\n"; });
    std::string envelope = "<x/>";
    std::string resposta;
    const std::string msg = Mensagem([&] { resposta = ssl.Enviar(envelope, server.BaseUrl() + "/ws", ""); });
    EXPECT_EQ(resposta == "ok", caso.conecta) << msg;
    if (caso.lib == TSSLHttpLib::httpWinINet) {
      EXPECT_EQ(log, "");
    }
  }
}

// The proxy password goes as typed, blanks at its ends included; a blank
// user name sends no credentials at all. Through the proxy the authority's
// default HTTPS port is reached too: its Host header is the name alone.
TEST(HttpWinHttpTest, ProxyPasswordGoesAsTypedAndABlankUserSendsNone) {
  FakeServer autoridade(teste::ServidorHttps(ClientCertMode::kNone));
  autoridade.SetDefaultReply(Resposta(200, "via proxy"));
  FakeServerOptions tunel = FakeServerOptions::Http();
  tunel.tunnelPort = autoridade.Port();
  FakeServer proxy(tunel);
  const std::string host = platform::testing::TestCertificates::kOutsideHost;
  const struct {
    std::string usuario;
    std::string senha;
    std::string autorizacao;
    std::string porta;
    std::string bordas;  // around the proxy's host and port, as a setting may keep them
  } casos[] = {
      {"usuario", " segredo ", "Basic dXN1YXJpbzogc2VncmVkbyA=", "", ""},
      {"  ", "segredo", "", ":8443", ""},
      {"usuario", "segredo", "Basic dXN1YXJpbzpzZWdyZWRv", "", " \r\n"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE("[" + caso.usuario + "][" + caso.senha + "]");
    TDFeSSL ssl;
    ssl.SetSSLHttpLib(TSSLHttpLib::httpWinINet);
    ssl.SetUseCertificateHTTP(false);
    ssl.SetArquivoCA(TestPki().caCert);
    ssl.SetTimeOut(kTempoFolgado);
    ssl.SetProxyHost(caso.bordas + "127.0.0.1" + caso.bordas);
    ssl.SetProxyPort(caso.bordas + std::to_string(proxy.Port()) + caso.bordas);
    ssl.SetProxyUser(caso.usuario);
    ssl.SetProxyPass(caso.senha);
    std::string envelope = "<x/>";
    EXPECT_EQ(ssl.Enviar(envelope, "https://" + host + caso.porta + "/ws", "acao"), "via proxy");
    EXPECT_EQ(proxy.Requests().back().Header("Proxy-Authorization").value_or(""), caso.autorizacao);
    EXPECT_EQ(proxy.Requests().back().target, host + (caso.porta.empty() ? ":443" : caso.porta));
    EXPECT_EQ(autoridade.Requests().back().Header("Host").value_or(""), host + caso.porta);
    EXPECT_EQ(autoridade.Requests().back().Header("User-Agent").value_or(""), "WinINet Fiscal/1.0");
  }
}

TEST(CertificadoUrlTest, DownloadOverVerifiedHttpsIsCachedPrivately) {
  FakeServer server(teste::ServidorHttps());
  server.SetDefaultReply(Resposta(200, teste::LerArquivoTeste(TestPki().clientP12)));
  const std::string pasta = teste::PastaTemporaria("url");
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
  ssl.SetArquivoCA(TestPki().caCert);
  ssl.SetSenha(TestPki().senha);
  ssl.SetURLPFX(server.BaseUrl() + "/cert.pfx");
  ssl.SetArquivoPFX(pasta + "/cache/cert.pfx");
  EXPECT_EQ(ssl.GetCertCNPJ(), "12345678000195");
  struct stat st {};
  ASSERT_EQ(stat((pasta + "/cache/cert.pfx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(teste::LerArquivoTeste(pasta + "/cache/cert.pfx"), teste::LerArquivoTeste(TestPki().clientP12));

  // A second facade finds a cache with a year left and does not download.
  TDFeSSL outro;
  outro.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  outro.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
  outro.SetSenha(TestPki().senha);
  outro.SetURLPFX(server.BaseUrl() + "/cert.pfx");
  outro.SetArquivoPFX(pasta + "/cache/cert.pfx");
  EXPECT_EQ(outro.GetCertCNPJ(), "12345678000195");
  EXPECT_EQ(server.Requests().size(), 1u);
}

// A self-signed PKCS#12 with the given common name and validity in days.
std::string Pkcs12Curto(const std::string& pasta, const std::string& nome, const std::string& cn, int dias) {
  const std::string base = pasta + "/" + nome;
  int rc = -1;
  teste::Executar("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days " +
                      std::to_string(dias) + " -subj '/CN=" + cn + "' -keyout " + base + "-key.pem -out " + base +
                      ".pem 2>&1 && openssl pkcs12 -export -in " + base + ".pem -inkey " + base +
                      "-key.pem -passout pass:" + TestPki().senha + " -out " + base + ".pfx 2>&1",
                  &rc);
  EXPECT_EQ(rc, 0);
  return base + ".pfx";
}

TEST(CertificadoUrlTest, CacheCloseToExpiryIsRenewedUnlessWrittenToday) {
  const std::string pasta = teste::PastaTemporaria("expira");
  const std::string proximo = Pkcs12Curto(pasta, "proximo", "EMPRESA TESTE LTDA:12345678000195", 10);
  const std::string novo = Pkcs12Curto(pasta, "novo", "EMPRESA TESTE LTDA:12345678000195", 400);
  const std::string outra = Pkcs12Curto(pasta, "outra", "OUTRA EMPRESA:11222333000181", 400);
  FakeServer server(teste::ServidorHttps());
  server.SetReply("/novo.pfx", Resposta(200, teste::LerArquivoTeste(novo)));
  server.SetReply("/outra.pfx", Resposta(200, teste::LerArquivoTeste(outra)));
  const std::string cache = pasta + "/cache.pfx";
  auto carregar = [&](const std::string& caminho) {
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    ssl.SetArquivoCA(TestPki().caCert);
    ssl.SetSenha(TestPki().senha);
    ssl.SetURLPFX(server.BaseUrl() + caminho);
    ssl.SetArquivoPFX(cache);
    ssl.GarantirCertificadoCarregado();
    return ssl.GetDadosCertificado().DataVenc();
  };

  // Ten days left, but the file was written today: it is used as it is.
  std::filesystem::copy_file(proximo, cache);
  const double vencProximo = carregar("/novo.pfx");
  EXPECT_EQ(server.Requests().size(), 0u);

  // The same file dated yesterday is renewed from the URL.
  std::filesystem::last_write_time(cache, std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
  EXPECT_GT(carregar("/novo.pfx"), vencProximo + 300);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(teste::LerArquivoTeste(cache), teste::LerArquivoTeste(novo));

  // Dated yesterday: sixteen days left are enough, fifteen are not.
  for (const auto& [dias, baixa] : {std::pair{16, false}, std::pair{15, true}}) {
    SCOPED_TRACE(dias);
    const std::string guardado = Pkcs12Curto(pasta, "dias" + std::to_string(dias), "EMPRESA TESTE LTDA:12345678000195",
                                             dias);
    std::filesystem::copy_file(guardado, cache, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::last_write_time(cache, std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
    const size_t antes = server.Requests().size();
    carregar("/novo.pfx");
    EXPECT_EQ(server.Requests().size(), antes + (baixa ? 1 : 0));
    EXPECT_EQ(teste::LerArquivoTeste(cache), teste::LerArquivoTeste(baixa ? novo : guardado));
  }

  // A download of another company's certificate is refused and the cache kept.
  std::filesystem::copy_file(proximo, cache, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::last_write_time(cache, std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
  EXPECT_EQ(Mensagem([&] { carregar("/outra.pfx"); }),
            "CNPJ do Certificado obtido de " + server.BaseUrl() + "/outra.pfx é diferente do CNPJ atual");
  EXPECT_EQ(teste::LerArquivoTeste(cache), teste::LerArquivoTeste(proximo));
}

// One facade, as a worker keeps it: a load from the URL that fails holds
// nothing and leaves the URL and the cache path as the sources, so the next
// use downloads again; a cache that no longer opens is renewed at once.
TEST(CertificadoUrlTest, FailedLoadFromTheUrlIsDownloadedAgainOnTheNextUse) {
  const std::string pasta = teste::PastaTemporaria("retentar");
  const std::string proximo = Pkcs12Curto(pasta, "proximo", "EMPRESA TESTE LTDA:12345678000195", 10);
  const std::string novo = Pkcs12Curto(pasta, "novo", "EMPRESA TESTE LTDA:12345678000195", 400);
  const std::string outra = Pkcs12Curto(pasta, "outra", "OUTRA EMPRESA:11222333000181", 400);
  struct Caso {
    const char* nome;
    std::string cache;  // contents of the cache file dated yesterday; empty: no cache
    ScriptedReply primeira;
    std::string mensagem;  // of the first load; empty: it succeeds
  } casos[] = {
      {"outra empresa", teste::LerArquivoTeste(proximo), Resposta(200, teste::LerArquivoTeste(outra)),
       "CNPJ do Certificado obtido de %s é diferente do CNPJ atual"},
      {"download danificado", "", Resposta(200, "isto nao e pkcs12"), "Certificado obtido de %s é inválido"},
      {"download vazio", "", Resposta(200, ""), "Certificado obtido de %s é inválido"},
      {"servidor fora", teste::LerArquivoTeste(proximo), Resposta(500, "fora"),
       "Http erro 500, baixando Certificado de %s"},
      {"cache que não abre", "gravado pela metade", Resposta(200, teste::LerArquivoTeste(novo)), ""},
  };
  int n = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    FakeServer server(teste::ServidorHttps());
    server.SetDefaultReply(caso.primeira);
    const std::string url = server.BaseUrl() + "/cert.pfx";
    const std::string cache = caso.cache.empty() ? "" : pasta + "/cache" + std::to_string(++n) + ".pfx";
    if (!cache.empty()) {
      teste::GravarArquivoTeste(cache, caso.cache);
      std::filesystem::last_write_time(cache, std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
    }
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    ssl.SetArquivoCA(TestPki().caCert);
    ssl.SetSenha(TestPki().senha);
    ssl.SetURLPFX(url);
    ssl.SetArquivoPFX(cache);

    if (!caso.mensagem.empty()) {
      std::string esperada = caso.mensagem;
      esperada.replace(esperada.find("%s"), 2, url);
      EXPECT_EQ(Mensagem([&] { ssl.GarantirCertificadoCarregado(); }), esperada);
      EXPECT_FALSE(ssl.CertificadoLido());
      EXPECT_TRUE(ssl.UseCertificateHTTP()) << "switched off only while downloading";
      EXPECT_EQ(ssl.GetDadosCertificado().CNPJ(), "");
      EXPECT_EQ(ssl.URLPFX(), url);
      EXPECT_EQ(ssl.ArquivoPFX(), cache);
      EXPECT_EQ(ssl.DadosPFX(), "");
      if (!cache.empty()) {
        EXPECT_EQ(teste::LerArquivoTeste(cache), caso.cache);
      }
      server.SetDefaultReply(Resposta(200, teste::LerArquivoTeste(novo)));
    }
    const size_t antes = server.Requests().size();
    std::string cnpj;
    EXPECT_EQ(Mensagem([&] { cnpj = ssl.GetCertCNPJ(); }), "(nenhuma exceção)");
    EXPECT_EQ(cnpj, "12345678000195");
    EXPECT_TRUE(ssl.CertificadoLido());
    EXPECT_EQ(server.Requests().size(), antes + 1);
    if (!cache.empty()) {
      EXPECT_EQ(teste::LerArquivoTeste(cache), teste::LerArquivoTeste(novo));
    }
  }
}

TEST(CertificadoUrlTest, PlainHttpDownloadIsRefusedUnlessAllowed) {
  FakeServer server(FakeServerOptions::Http());
  server.SetDefaultReply(Resposta(200, teste::LerArquivoTeste(TestPki().clientP12)));
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
  ssl.SetSenha(TestPki().senha);
  ssl.SetURLPFX(server.BaseUrl() + "/cert.pfx");
  EXPECT_NE(Mensagem([&] { ssl.GarantirCertificadoCarregado(); }).find("exige HTTPS"), std::string::npos);
  EXPECT_EQ(server.Requests().size(), 0u);
  ssl.SetPermitirURLPFXInsegura(true);
  EXPECT_EQ(ssl.GetCertCNPJ(), "12345678000195");

  server.SetDefaultReply(Resposta(404, "nada"));
  TDFeSSL outro;
  outro.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  outro.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
  outro.SetPermitirURLPFXInsegura(true);
  outro.SetURLPFX(server.BaseUrl() + "/cert.pfx");
  EXPECT_EQ(Mensagem([&] { outro.GarantirCertificadoCarregado(); }),
            "Http erro 404, baixando Certificado de " + server.BaseUrl() + "/cert.pfx");
}


// A URL may carry a user name and password before the host; neither may reach
// a message or the log.
TEST(CertificadoUrlTest, CredentialsInAUrlNeverReachMessagesOrTheLog) {
  FakeServer server(teste::ServidorHttps());
  server.SetDefaultReply(Resposta(404, "nada"));
  auto comCredenciais = [](const std::string& url) {
    std::string out = url;
    out.insert(out.find("://") + 3, "usuario:segredo@");
    return out;
  };
  std::string log;
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
  ssl.SetArquivoCA(TestPki().caCert);
  ssl.SetOnLog([&](const std::string& line) { log += line + "\n"; });
  ssl.SetURLPFX(comCredenciais(server.BaseUrl()) + "/cert.pfx");
  EXPECT_EQ(Mensagem([&] { ssl.GarantirCertificadoCarregado(); }),
            "Http erro 404, baixando Certificado de " + server.BaseUrl() + "/cert.pfx");
  ASSERT_EQ(server.Requests().size(), 1u);

  const platform::testing::RefusedAddress recusado;
  ssl.SetURLPFX(comCredenciais(recusado.HttpUrl()) + "/cert.pfx");
  EXPECT_EQ(Mensagem([&] { ssl.GarantirCertificadoCarregado(); }).find("segredo"), std::string::npos);
  // A download that cannot connect: the certificate switch is back on.
  ssl.SetURLPFX(comCredenciais(recusado.HttpsUrl()) + "/cert.pfx");
  EXPECT_EQ(Mensagem([&] { ssl.GarantirCertificadoCarregado(); }).find("segredo"), std::string::npos);
  EXPECT_TRUE(ssl.UseCertificateHTTP());

  ssl.SetUseCertificateHTTP(false);
  ssl.SetVerificarServidor(false);
  std::string corpo = "<a/>";
  const std::string erro = Mensagem([&] { ssl.Enviar(corpo, comCredenciais(server.BaseUrl()) + "/ws", "acao"); });
  EXPECT_EQ(erro.rfind("Erro Interno: ", 0), 0u) << erro;
  EXPECT_NE(erro.find("URL: " + server.BaseUrl() + "/ws"), std::string::npos) << erro;
  EXPECT_EQ(erro.find("segredo"), std::string::npos) << erro;
  EXPECT_NE(log.find(server.BaseUrl()), std::string::npos) << log;
  EXPECT_EQ(log.find("segredo"), std::string::npos) << log;
}

}  // namespace
}  // namespace nfe
