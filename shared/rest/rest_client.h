// RestClient: one JSON request to an outside REST service, repeated or failed
// as the caller's two retry hooks decide (an HTTP status of 400 or more; a
// connection not made or lost), in the manner the shops' REST clients expect.
// The token goes out only as the Authorization header; neither it nor any
// request header reaches an error text. Not shared between threads: each call
// of a client builds its own RestClient.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace shared::rest {

// How the REST clients reach their peers. The peer is always verified; a CA
// file adds trusted roots to the system store (tests name the test CA here).
struct RestTlsSettings {
  std::string caFile;
};

enum class RetryDecision {
  kFail,    // the request fails with RestError
  kAccept,  // the reply's body is taken as the reply text (HTTP errors only)
  kRepeat,  // the same request is sent again
};

struct RetryHooks {
  // Called with the HTTP status of a reply of 400 or more.
  std::function<RetryDecision(long status)> onHttpError;
  // Called when the connection could not be made or was lost; kRepeat waits
  // `reconnectPause` first.
  std::function<RetryDecision()> onConnectionError;
};

struct RestTimeouts {
  int connectMs = 10000;
  int sendMs = 20000;
  int receiveMs = 30000;
};

// A request that ended without a usable reply. The message names the HTTP
// status line or the transport failure, never the token or the headers.
class RestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The token cannot be sent as a header value (a line break inside it):
// nothing was sent, and sending again cannot help. A setting to mend.
class RestTokenRefused : public RestError {
 public:
  using RestError::RestError;
};

class RestClient {
 public:
  RestClient(RestTlsSettings tls, RestTimeouts timeouts, RetryHooks hooks);

  // Sends `body` (ignored for GET) to `url` with Accept and Content-Type
  // "application/json" and Authorization `token`, consulting the hooks as
  // replies and failures come. Returns the reply's body for a status below 400
  // or an accepted error status. Throws RestError when a hook fails the request
  // or the failure is not one the hooks are asked about (TLS, certificate);
  // throws RestTokenRefused, nothing sent, when `token` holds a line break
  // inside (white space around it is dropped).
  std::string Send(const std::string& method, const std::string& url, const std::string& body,
                   const std::string& token);

  // The pause before a connection retry.
  static constexpr int kReconnectPauseMs = 1000;

 private:
  RestTlsSettings tls_;
  RestTimeouts timeouts_;
  RetryHooks hooks_;
};

}  // namespace shared::rest
