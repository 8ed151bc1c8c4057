// OmieSoapClient: posts one Omie SOAP call and reads its reply. The base
// address is a setting (the public API over HTTPS by default); the peer is
// always verified and every call has finite connect and total time-outs, so a
// silent peer cannot hold a worker past its shutdown. Plain HTTP is refused
// except to the loopback address (test peers). The credentials travel only
// inside the envelope's header and never reach an error text. One call at a
// time per object; Abort() may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/net/http_transfer.h"
#include "shared/omie/soap_envelope.h"

namespace shared::omie {

struct OmieTransportSettings {
  std::string baseUrl = std::string("https://") + kOmieApiHost;  // the service path is appended
  std::string caFile;  // trusted besides the system store; empty: system store only
  int connectTimeoutMs = 30000;
  // Large listings take a while to arrive; still never "wait forever".
  int timeoutMs = 300000;
};

class OmieSoapClient {
 public:
  explicit OmieSoapClient(OmieTransportSettings settings = {});

  // Posts `request` as `operation` of `port` to baseUrl + the port's service
  // path and returns the reply object, which the caller owns. Throws
  // EOmieSoapFault with the fault's text when the service answers with a
  // fault (whatever the HTTP status), EOmieSoap for a refused address, a
  // transport failure, an unreadable reply or any other answer outside 2xx
  // (naming the status), ESoapSchema when `request` is not the operation's
  // class.
  std::unique_ptr<SoapMessage> Call(const PortSchema& port, std::string_view operation, const SoapMessage& request,
                                    const OmieCredentials& credentials);

  // Makes the running (or the next) call fail at once.
  void Abort() { transfer_.Abort(); }

 private:
  OmieTransportSettings settings_;
  platform::net::HttpTransfer transfer_;
};

}  // namespace shared::omie
