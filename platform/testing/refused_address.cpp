/*
 * Reserves a loopback port by binding a TCP socket and never calling listen, so the kernel itself
 * turns connections away. The constructor stores the descriptor and the chosen port, the
 * destructor releases both, and the text methods all build on HostPort.
 */
#include "platform/testing/refused_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform::testing {

RefusedAddress::RefusedAddress() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error(std::string("refused address: socket: ") + std::strerror(errno));
  // No SO_REUSEADDR: no other socket, with it or without, may bind the port.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose; getsockname then writes the real number back into addr.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    // Copied before close, which may change errno.
    const std::string error = std::strerror(errno);
    ::close(fd_);
    throw std::runtime_error("refused address: bind: " + error);
  }
  port_ = ntohs(addr.sin_port);
}

RefusedAddress::~RefusedAddress() { ::close(fd_); }

std::string RefusedAddress::HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::string RefusedAddress::HttpUrl() const { return "http://" + HostPort(); }

std::string RefusedAddress::HttpsUrl() const { return "https://" + HostPort(); }

}  // namespace platform::testing
