// HttpConnectionCache: open connections and TLS sessions kept between the
// exchanges of one owner (one set of credentials and TLS settings), so that
// consecutive requests to the same server skip the TCP and TLS set-up. Every
// exchange tells the cache its profile (who it presents and how it trusts);
// a profile other than the last one's drops everything kept first, so a
// connection or session is never reused under another client certificate, CA
// or TLS setting. Thread-safe; exchanges that run when the cache is cleared
// keep their connection until they end, then it is closed.
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace platform::net {

class HttpConnectionCache {
 public:
  HttpConnectionCache() = default;
  HttpConnectionCache(const HttpConnectionCache&) = delete;
  HttpConnectionCache& operator=(const HttpConnectionCache&) = delete;

  // Drops every kept connection and TLS session.
  void Clear();

  // A libcurl share handle (CURLSH*) and its locks; internal to HttpTransfer.
  struct Share;
  // The share for an exchange of `profile` (a digest, compared as is); held
  // by the exchange until its easy handle is gone.
  std::shared_ptr<Share> Acquire(const std::string& profile);

 private:
  std::mutex mutex_;
  std::string profile_;
  std::shared_ptr<Share> share_;
};

}  // namespace platform::net
