// The libcurl share behind HttpConnectionCache: connections, TLS sessions and
// resolved names, each guarded by its own lock. Internal to platform/net.
#pragma once

#include <curl/curl.h>

#include <mutex>

#include "platform/net/http_connection_cache.h"

namespace platform::net {

struct HttpConnectionCache::Share {
  Share();
  ~Share();
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;

  CURLSH* handle = nullptr;
  std::mutex locks[CURL_LOCK_DATA_LAST];
};

}  // namespace platform::net
