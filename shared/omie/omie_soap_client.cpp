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
  try {
    // A fault usually comes with status 500: the body decides, not the status.
    return ReadReplyEnvelope(port, operation, response.body);
  } catch (const EOmieSoapFault& fault) {
    throw EOmieSoapFault(WithoutCredentials(fault.what(), credentials));
  } catch (const EOmieSoap& e) {
    if (response.status >= 400) {
      throw EOmieSoap("HTTP " + std::to_string(response.status) + ": " + WithoutCredentials(e.what(), credentials));
    }
    throw EOmieSoap(WithoutCredentials(e.what(), credentials));
  }
}

}  // namespace shared::omie
