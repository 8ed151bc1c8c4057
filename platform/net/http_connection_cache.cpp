/*
 * Hands out one reference-counted libcurl share at a time and builds a new one when the profile
 * changes or after Clear. The cache's mutex guards only which share is current. The pooled data
 * has separate locks, which libcurl takes through the two callbacks.
 */
#include "platform/net/http_connection_cache.h"

#include <new>

#include "platform/net/curl_easy.h"
#include "platform/net/http_connection_cache_share.h"

namespace platform::net {

namespace {

void LockShared(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<HttpConnectionCache::Share*>(user)->locks[data].lock();
}

void UnlockShared(CURL*, curl_lock_data data, void* user) {
  static_cast<HttpConnectionCache::Share*>(user)->locks[data].unlock();
}

}  // namespace

HttpConnectionCache::Share::Share() {
  EnsureCurlInitialised();
  handle = curl_share_init();
  if (handle == nullptr) throw std::bad_alloc();
  curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, LockShared);
  curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, UnlockShared);
  // The callbacks get this address back, so a Share must stay where it was built.
  curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
  curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

// Every easy handle that used the share is gone by now (each exchange holds
// the share until after its handle's clean-up), so the clean-up cannot fail.
HttpConnectionCache::Share::~Share() { curl_share_cleanup(handle); }

void HttpConnectionCache::Clear() {
  // Declared before the lock, so it is destroyed after the mutex is released: closing connections
  // here holds up no Acquire.
  std::shared_ptr<Share> old;
  std::lock_guard<std::mutex> lock(mutex_);
  old = std::move(share_);
  profile_.clear();
}

std::shared_ptr<HttpConnectionCache::Share> HttpConnectionCache::Acquire(const std::string& profile) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Going from profile "A" to "B" drops only the cache's reference; an exchange still holding A's
  // share keeps it alive.
  if (share_ && profile_ != profile) share_.reset();
  if (!share_) {
    // If this throws, share_ stays null and the next call tries again.
    share_ = std::make_shared<Share>();
    profile_ = profile;
  }
  return share_;
}

}  // namespace platform::net
