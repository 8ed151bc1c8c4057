// A loopback address where every connection is refused for as long as the
// object lives: a TCP socket bound to 127.0.0.1 on a port the system chose,
// never listening. While it is held no other socket gets that port, so tests
// running side by side cannot have a peer answer there (a stopped peer's port
// can be handed to the next peer that starts). Owns the socket; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace platform::testing {

class RefusedAddress {
 public:
  // Binds the socket. Throws std::runtime_error when it cannot.
  RefusedAddress();
  ~RefusedAddress();
  RefusedAddress(const RefusedAddress&) = delete;
  RefusedAddress& operator=(const RefusedAddress&) = delete;

  uint16_t Port() const { return port_; }
  // "127.0.0.1:<port>" (a proxy setting, say).
  std::string HostPort() const;
  // "http://127.0.0.1:<port>", no trailing slash.
  std::string HttpUrl() const;
  // "https://127.0.0.1:<port>", no trailing slash.
  std::string HttpsUrl() const;

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

}  // namespace platform::testing
