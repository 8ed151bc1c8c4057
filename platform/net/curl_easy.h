// A libcurl easy handle for one exchange of the mail and FTP clients, with
// what every exchange of ours shares: libcurl initialised once per process,
// no signals, no proxy, the protocols limited to those named, libcurl's own
// error text kept. Internal to platform/net.
#pragma once

#include <curl/curl.h>

#include <string>

namespace platform::net {

// curl_global_init, once per process.
void EnsureCurlInitialised();

class CurlEasy {
 public:
  // `protocols` as CURLOPT_PROTOCOLS_STR takes them ("smtp,smtps").
  explicit CurlEasy(const char* protocols);
  ~CurlEasy();
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;

  CURL* get() const { return easy_; }
  // Runs the exchange: empty on success, else libcurl's description.
  std::string Perform();
  // The result of the last Perform.
  CURLcode LastCode() const { return code_; }

 private:
  CURL* easy_;
  CURLcode code_ = CURLE_OK;
  char errorBuffer_[CURL_ERROR_SIZE] = {0};
};

}  // namespace platform::net
