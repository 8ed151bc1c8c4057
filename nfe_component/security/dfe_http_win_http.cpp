/*
 * Carries out an HTTP request as one or more libcurl transfers and reports failures under WinINet
 * error numbers. Configurar copies the request into the engine fields, and Executar loops over
 * them, building and sending one CurlPedido per pass. Each pass stores error code, status and
 * response headers in the object before a failure is thrown. A redirect rewrites the engine
 * fields, not the original request, so Configurar has to fill them again before the same request
 * can be repeated from its start.
 */
#include "nfe_component/security/dfe_http_win_http.h"

#include "platform/core/ascii_text.h"

namespace nfe {

namespace {

const char* const kCharset = "utf-8";

// Failures without a number of their own become 12031, so every failure still has a nonzero code
// and a text in TextoErro.
int CodigoWinInet(CurlFalha falha) {
  switch (falha) {
    case CurlFalha::kNenhuma:
      return 0;
    case CurlFalha::kTimeOut:
      return 12002;
    case CurlFalha::kNomeNaoResolvido:
      return 12007;
    case CurlFalha::kAbortada:
      return 12017;
    case CurlFalha::kConexaoRecusada:
      return 12029;
    case CurlFalha::kConexaoPerdida:
      return 12030;
    case CurlFalha::kCertificadoServidor:
      return 12045;
    case CurlFalha::kTls:
      return 12157;
    default:
      return 12031;
  }
}

// A porta of 0 means "no usable port found" and exists only during parsing: Partir puts the
// scheme's default in its place before returning.
struct PartesUrl {
  bool https = false;
  std::string host;
  int porta = 0;
};

PartesUrl Partir(const std::string& url) {
  PartesUrl out;
  size_t scheme = url.find("://");
  // A URL with no scheme counts as not HTTPS, so its default port is 80.
  out.https = scheme != std::string::npos && platform::ToUpper(url.substr(0, scheme)) == "HTTPS";
  size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  // The authority ends at the first "/", "?" or "#"; without this cut an "@" or ":" in the path or
  // query would be taken for user info or a port.
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // User info is dropped so that it can't reach the Host header. The last "@" is the separator,
  // which leaves a password containing "@" out as well.
  size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  size_t colon = authority.rfind(':');
  // The colons inside a bracketed IPv6 address are no port separator, so an authority with "]"
  // stays whole in host: "[::1]:8443" keeps its port there and porta becomes the default, which
  // makes Executar add no second port.
  if (colon != std::string::npos && authority.find(']') == std::string::npos) {
    out.host = authority.substr(0, colon);
    try {
      // An empty or non-numeric port makes stoi throw; the catch turns that into 0 and so into the
      // scheme's default.
      out.porta = std::stoi(authority.substr(colon + 1));
    } catch (...) {
      out.porta = 0;
    }
  } else {
    out.host = authority;
  }
  if (out.porta == 0) out.porta = out.https ? 443 : 80;
  return out;
}

// WinINet follows the machine's own protocol settings and never reads
// SSLType; WinHTTP asks for the version named, TLS 1.3 alone included, and
// its set for any other value stops at TLS 1.2.
TSSLType TipoSSLDoMotor(bool winInet, TSSLType tipo) {
  if (winInet) return TSSLType::LT_all;
  switch (tipo) {
    case TSSLType::LT_SSLv2:
    case TSSLType::LT_SSLv3:
    case TSSLType::LT_TLSv1:
    case TSSLType::LT_TLSv1_1:
    case TSSLType::LT_TLSv1_2:
    case TSSLType::LT_TLSv1_3:
      return tipo;
    default:
      return TSSLType::LT_TLSv1_2;
  }
}

// The proxy's port counts only when it is a number other than 0; otherwise
// the proxy's default port applies.
int PortaDoProxy(const std::string& porta) {
  // The limit of five digits keeps stoi from overflowing, and the digit test keeps it from
  // throwing. "3128" gives 3128; "", "31a" and "0" give 0.
  if (porta.empty() || porta.size() > 5 || porta.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(porta);
}

// Header names are compared without regard to case. The first match wins, and a missing header
// can't be told from an empty one.
std::string ValorCabecalho(const std::vector<HttpHeader>& headers, const std::string& name) {
  for (const auto& h : headers) {
    if (platform::ToUpper(h.name) == platform::ToUpper(name)) return h.value;
  }
  return "";
}

}  // namespace

std::string TDFeHttpWinHttp::TextoErro(int code) {
  static const struct {
    int code;
    const char* text;
  } kTextos[] = {
      {12002, "TimeOut de Requisição"},
      {12007, "O nome do servidor não pode ser resolvido"},
      {12017, "A operação foi cancelada"},
      {12029, "Conexão com o Servidor falhou"},
      {12030, "A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL incompatível foi encontrado"},
      {12031, "A conexão com o servidor foi redefinida"},
      {12045, "Certificado raiz não é confiável pelo provedor de confiança"},
      {12057, "Revogação do Certificado não pode ser verificada porque o servidor de revogação está offline"},
      {12157, "Erro relacionado ao Canal Seguro"},
      {12175, "Um ou mais erros foram encontrados no certificado Secure Sockets Layer (SSL) enviado pelo servidor"},
      {12185,
       "O contexto para o certificado de cliente SSL não tem uma chave privada associada a ele. O certificado de "
       "cliente pode ter sido importado para o computador sem a chave privada"},
      {12186, "Falha ao obter a Chave Privada do Certificado para comunicação segura"},
  };
  std::string text;
  for (const auto& entry : kTextos) {
    if (entry.code == code) text = entry.text;
  }
  // A code outside the table keeps its number with no text after the dash: 12002 gives "Erro:
  // 12002 - TimeOut de Requisição", 12999 gives "Erro: 12999 - ".
  if (code != 0) text = std::to_string(code) + " - " + text;
  if (!text.empty()) text = "Erro: " + text;
  return text;
}

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpWinHttp::NovaInstancia(const HttpConfig& config) const {
  return std::make_unique<TDFeHttpWinHttp>(config);
}

// Executar changes these copies on a redirect, which leaves the caller's url_, metodo_ and
// dataReq_ as they were. soapAction_ has no copy: Executar reads it directly on each pass.
void TDFeHttpWinHttp::Configurar() {
  TDFeSSLHttpClass::Configurar();
  engineUrl_ = url_;
  engineMetodo_ = platform::ToUpper(metodo_.empty() ? "GET" : metodo_);
  engineMimeType_ = mimeType_.empty() ? "text/html" : mimeType_;
  engineHeaders_ = headerReq_;
  engineData_ = dataReq_;
}

// Resolves a Location value against engineUrl_, the URL just requested. Anything from the first
// ";" on is cut off. The order of the tests matters: "//host/x" also starts with "/" and would be
// taken for a path if that test came first.
std::string TDFeHttpWinHttp::MontarUrlRedirecionada(const std::string& location) const {
  std::string destino(platform::TrimSpace(location.substr(0, location.find(';'))));
  const bool https = Partir(engineUrl_).https;
  if (destino.compare(0, 2, "//") == 0) return (https ? "https:" : "http:") + destino;
  if (destino.compare(0, 4, "www.") == 0) return (https ? "https://" : "http://") + destino;
  if (destino.find("://") != std::string::npos) return destino;
  // An absolute path replaces the path; appending it would double the slash.
  if (!destino.empty() && destino[0] == '/') {
    size_t scheme = engineUrl_.find("://");
    // The search starts behind "://" so that the slashes of the scheme aren't taken for the start
    // of the path.
    size_t pathStart = engineUrl_.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return engineUrl_.substr(0, pathStart == std::string::npos ? engineUrl_.size() : pathStart) + destino;
  }
  // The folder of the request is in its path: a "/" inside the query is not.
  const std::string caminho = engineUrl_.substr(0, engineUrl_.find_first_of("?#"));
  // A relative target replaces what follows the last slash of the path: from /a/b?x=/c, the target
  // "d" gives /a/d.
  size_t slash = caminho.rfind('/');
  return caminho.substr(0, slash == std::string::npos ? caminho.size() : slash + 1) + destino;
}

void TDFeHttpWinHttp::Executar() {
  TDFeSSLHttpClass::Executar();
  const bool winInet = config_.httpLib == TSSLHttpLib::httpWinINet;
  int redirecionamentos = 0;
  while (true) {
    const PartesUrl partes = Partir(engineUrl_);
    CurlPedido pedido;
    pedido.metodo = engineMetodo_;
    pedido.url = engineUrl_;
    pedido.corpo = engineData_;
    pedido.userAgent = winInet ? "WinINet Fiscal/1.0" : "WinHTTP Fiscal/1.0";
    pedido.timeOutMs = config_.timeOut;
    // Host and port as a setting may keep them, with blanks or a line break
    // at their ends: the proxy is the name and the number inside.
    const std::string proxyHost(platform::TrimSpace(config_.proxyHost));
    const std::string proxyPort(platform::TrimSpace(config_.proxyPort));
    if (!proxyHost.empty()) {
      pedido.proxy = proxyHost + (PortaDoProxy(proxyPort) > 0 ? ":" + proxyPort : "");
      // A blank user name sets no credentials; the password goes as typed,
      // blanks at its ends being part of it.
      if (!platform::TrimSpace(config_.proxyUser).empty()) {
        pedido.proxyUser = platform::TrimSpace(config_.proxyUser);
        pedido.proxyPass = config_.proxyPass;
      }
    } else {
      // Without a configured proxy the user's own settings apply.
      pedido.proxyDoAmbiente = true;
    }
    pedido.sslType = TipoSSLDoMotor(winInet, config_.sslType);
    pedido.tls13Exato = !winInet;
    if (config_.useCertificate) pedido.credenciais = config_.credentials;
    pedido.arquivoCA = config_.arquivoCA;
    pedido.verificarServidor = config_.verificarServidor;
    pedido.log = config_.log;
    pedido.conexoes = config_.conexoes;

    // Host names the port only when it isn't the scheme's default: HTTPS on 443 sends "host",
    // HTTPS on 8443 sends "host:8443".
    const bool portaPadrao = (partes.https && partes.porta == 443) || (!partes.https && partes.porta == 80);
    std::vector<HttpHeader> headers;
    headers.push_back({"Host", partes.host + (portaPadrao ? "" : ":" + std::to_string(partes.porta))});
    headers.push_back({"Content-Type", engineMimeType_ + "; charset=" + kCharset});
    headers.push_back({"Accept-Charset", kCharset});
    if (!soapAction_.empty()) headers.push_back({"SOAPAction", "\"" + soapAction_ + "\""});
    // A caller's header overrides the standard one of the same name, whatever its case, instead of
    // being sent twice. Among the caller's own duplicates the last value wins.
    for (const auto& extra : engineHeaders_) {
      bool replaced = false;
      for (auto& h : headers) {
        if (platform::ToUpper(h.name) == platform::ToUpper(extra.name)) {
          h.value = extra.value;
          replaced = true;
        }
      }
      if (!replaced) headers.push_back(extra);
    }
    for (const auto& h : headers) pedido.cabecalhos.push_back(h.name + ": " + h.value);

    CurlResposta resposta;
    transfer_.Executar(pedido, resposta);
    // Set before any throw, because DescricaoUltimoErro builds its text from this code after the
    // failure.
    internalErrorCode_ = CodigoWinInet(resposta.falha);
    // Accumulated over the passes: a failure on a later hop must not hide that an earlier request
    // already went out.
    pedidoEnviado_ = pedidoEnviado_ || resposta.enviado;
    httpResultCode_ = static_cast<int>(resposta.status);
    headerResp_ = ParseHeaderLines(resposta.cabecalhos);
    if (resposta.falha != CurlFalha::kNenhuma) {
      if (resposta.falha == CurlFalha::kAbortada) throw EFiscalWinReqResp("Conexão foi abortada");
      // Status 0 means no response status was received, so the failure counts as one of sending;
      // with a status, it counts as one of reading the response.
      const char* etapa = resposta.status == 0 ? "Falha Enviando a Requisição. " : "Falha ao Ler Dados da Resposta. ";
      throw EFiscalWinReqResp(etapa + TextoErro(internalErrorCode_));
    }
    dataResp_ = std::move(resposta.corpo);

    const int status = httpResultCode_;
    const bool redireciona = status == 301 || status == 302 || status == 303 || status == 307;
    // After 10 redirects, the eleventh response is final even if it is another redirect: the loop
    // ends without an exception and the caller sees its 3xx status.
    if (!redireciona || redirecionamentos >= 10) break;
    ++redirecionamentos;
    const std::string destino = MontarUrlRedirecionada(ValorCabecalho(headerResp_, "Location"));
    // A verified TLS peer must not hand the request (a certificate download,
    // a signed envelope) over to plain HTTP.
    if (Partir(engineUrl_).https && !platform::StartsWithIgnoreCase(destino, "https://")) {
      throw EFiscalWinReqResp("Redirecionamento de HTTPS para HTTP recusado: " + UrlSemCredenciais(destino));
    }
    // Replaced only now, since both the resolving of Location and the HTTPS check need the URL of
    // the request just answered.
    engineUrl_ = destino;
    // The next hop carries no body and none of the caller's extra headers, even when the method
    // stays the same.
    engineData_.clear();
    engineHeaders_.clear();
    engineMimeType_ = "text/html";
    // A 303 turns any method into GET, while 301 and 302 do so only for POST: a PUT answered with
    // 302 stays PUT, and 307 never changes the method.
    if ((engineMetodo_ != "GET" && status == 303) || (engineMetodo_ == "POST" && (status == 301 || status == 302))) {
      engineMetodo_ = "GET";
    }
  }
}

}  // namespace nfe
