#include "shared/rest/rest_client.h"

#include <chrono>
#include <thread>

#include "platform/core/ascii_text.h"
#include "platform/net/http_transfer.h"
#include "shared/rest/mensagens_janela.h"

namespace shared::rest {

namespace {

using platform::net::HttpFailure;

bool IsConnectionFailure(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::kConnectionRefused:
    case HttpFailure::kHostNotResolved:
    case HttpFailure::kConnectionLost:
    case HttpFailure::kTimeOut:
      return true;
    default:
      return false;
  }
}

// "HTTP/1.1 500 Internal Server Error" from the raw headers, or a plain
// "HTTP <status>" when the peer sent no readable status line.
std::string StatusLine(const platform::net::HttpResponse& response) {
  const std::string& headers = response.headers;
  const size_t end = headers.find_first_of("\r\n");
  std::string_view line = platform::TrimSpace(std::string_view(headers).substr(0, end));
  if (line.rfind("HTTP/", 0) == 0) return std::string(line);
  return "HTTP " + std::to_string(response.status);
}

}  // namespace

RestClient::RestClient(RestTlsSettings tls, RestTimeouts timeouts, RetryHooks hooks)
    : tls_(std::move(tls)), timeouts_(timeouts), hooks_(std::move(hooks)) {}

std::string RestClient::Send(const std::string& method, const std::string& url, const std::string& body,
                             const std::string& token) {
  platform::net::HttpRequest request;
  request.method = method;
  request.url = url;
  if (method != "GET") request.body = body;
  // The token is one header value: blanks and line breaks around it are
  // leftovers of typing or pasting. One inside is refused by the transfer,
  // before anything is sent.
  const std::string_view autorizacao = platform::TrimSpace(token);
  request.headers = {"Accept: application/json", "Content-Type: application/json",
                     "Authorization: " + std::string(autorizacao)};
  request.connectTimeoutMs = timeouts_.connectMs;
  // libcurl has no separate send and receive limits: the whole exchange gets
  // their sum, so neither a stalled upload nor a stalled reply hangs the caller.
  request.timeoutMs = timeouts_.connectMs + timeouts_.sendMs + timeouts_.receiveMs;
  request.caFile = tls_.caFile;
  request.verifyPeer = true;

  platform::net::HttpTransfer transfer;
  for (;;) {
    platform::net::HttpResponse response;
    transfer.Execute(request, response);
    if (response.failure == HttpFailure::kHeaderRefused) {
      // The other headers are fixed text: the token is the one that can hold a line break.
      throw RestTokenRefused(
          "O token de acesso contém uma quebra de linha: corrija-o nas configurações da integração.");
    }
    if (response.failure != HttpFailure::kNone) {
      if (!IsConnectionFailure(response.failure)) throw RestError(response.error);
      const RetryDecision decision = hooks_.onConnectionError ? hooks_.onConnectionError() : RetryDecision::kFail;
      if (decision != RetryDecision::kRepeat) throw RestError(response.error);
      PausaAtendendoJanela(std::chrono::milliseconds(kReconnectPauseMs));
      continue;
    }
    if (response.status < 400) return std::move(response.body);
    const RetryDecision decision = hooks_.onHttpError ? hooks_.onHttpError(response.status) : RetryDecision::kFail;
    if (decision == RetryDecision::kAccept) return std::move(response.body);
    if (decision == RetryDecision::kFail) throw RestError(StatusLine(response));
  }
}

}  // namespace shared::rest
