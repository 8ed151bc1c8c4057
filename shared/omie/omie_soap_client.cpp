#include "shared/omie/omie_soap_client.h"

#include "platform/core/ascii_text.h"
#include "platform/net/outside_address.h"

namespace shared::omie {

namespace {

// A peer may echo what it was sent; the credentials never leave in a message.
std::string WithoutCredentials(std::string text, const OmieCredentials& credentials) {
  for (const std::string* secret : {&credentials.appKey, &credentials.appSecret}) {
    if (secret->empty()) continue;
    for (size_t pos = text.find(*secret); pos != std::string::npos; pos = text.find(*secret, pos + 3)) {
      text.replace(pos, secret->size(), "***");
    }
  }
  return text;
}

}  // namespace

OmieSoapClient::OmieSoapClient(OmieTransportSettings settings) : settings_(std::move(settings)) {}

std::unique_ptr<SoapMessage> OmieSoapClient::Call(const PortSchema& port, std::string_view operation,
                                                  const SoapMessage& request, const OmieCredentials& credentials) {
  std::string base = settings_.baseUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (platform::net::PlainTextRefusal(base)) {
    throw EOmieSoap("Endereço da API Omie recusado (use https://): " + base);
  }

  platform::net::HttpRequest httpRequest;
  httpRequest.method = "POST";
  httpRequest.url = base + port.ServicePath();
  httpRequest.body = WriteRequestEnvelope(port, operation, request, credentials);
  httpRequest.headers = {"Content-Type: text/xml; charset=\"utf-8\"",
                         "SOAPAction: \"" + SoapAction(port, operation) + "\""};
  httpRequest.connectTimeoutMs = settings_.connectTimeoutMs;
  httpRequest.timeoutMs = settings_.timeoutMs;
  httpRequest.caFile = settings_.caFile;
  httpRequest.verifyPeer = true;

  platform::net::HttpResponse response;
  transfer_.Execute(httpRequest, response);
  if (response.failure != platform::net::HttpFailure::kNone) {
    // The address leads the transport's own words ("Could not resolve host:
    // app.omie.com.br" names the host only), so a failure to reach Omie reads
    // as one wherever the message is judged.
    throw EOmieSoap(httpRequest.url + ": " + WithoutCredentials(response.error, credentials));
  }
  const bool sucesso = response.status >= 200 && response.status < 300;
  const std::string status = "HTTP " + std::to_string(response.status) + ": ";
  std::unique_ptr<SoapMessage> reply;
  try {
    // A fault usually comes with status 500: a fault in the body is the
    // service's answer whatever the status.
    reply = ReadReplyEnvelope(port, operation, response.body);
  } catch (const EOmieSoapFault& fault) {
    throw EOmieSoapFault(WithoutCredentials(fault.what(), credentials));
  } catch (const EOmieSoap& e) {
    throw EOmieSoap((sucesso ? "" : status) + WithoutCredentials(e.what(), credentials));
  }
  // Outside 2xx only a fault answers: any other body (a gateway's, a failing
  // server's) is no reply of Omie's, however well it reads.
  if (!sucesso) throw EOmieSoap(status + "o serviço Omie não concluiu a chamada " + std::string(operation));
  return reply;
}

}  // namespace shared::omie
