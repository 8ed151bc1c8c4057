/*
 * Wraps a libcurl easy handle: the constructor sets the options shared by every exchange, callers
 * add theirs through get(), and Perform runs it and turns a failure into text.
 */
#include "platform/net/curl_easy.h"

#include <mutex>
#include <new>

namespace platform::net {

void EnsureCurlInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy::CurlEasy(const char* protocols) {
  EnsureCurlInitialised();
  easy_ = curl_easy_init();
  if (easy_ == nullptr) throw std::bad_alloc();
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  // libcurl keeps this pointer, so the buffer must live as long as the handle.
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy_, CURLOPT_PROXY, "");
}

CurlEasy::~CurlEasy() { curl_easy_cleanup(easy_); }

std::string CurlEasy::Perform() {
  // libcurl may fail without writing a message; clearing the old one lets the generic text stand
  // in.
  errorBuffer_[0] = '\0';
  code_ = curl_easy_perform(easy_);
  if (code_ == CURLE_OK) return {};
  return errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : std::string(curl_easy_strerror(code_));
}

}  // namespace platform::net
