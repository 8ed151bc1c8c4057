#include "platform/testing/refused_address.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/testing/fake_server.h"

namespace platform::testing {
namespace {

CURLcode Connect(const std::string& url) {
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl.get(), CURLOPT_CONNECT_ONLY, 1L);
  return curl_easy_perform(curl.get());
}

// What the peer of a stopped fake server could do: take the port again.
int BindReusing(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  const int result = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 0 : errno;
  ::close(fd);
  return result;
}

TEST(RefusedAddress, EveryConnectionIsRefusedAndNoPeerTakesThePort) {
  RefusedAddress refused;
  ASSERT_NE(refused.Port(), 0);
  EXPECT_EQ(refused.HttpUrl(), "http://127.0.0.1:" + std::to_string(refused.Port()));
  EXPECT_EQ(refused.HttpsUrl(), "https://127.0.0.1:" + std::to_string(refused.Port()));
  EXPECT_EQ(refused.HostPort(), "127.0.0.1:" + std::to_string(refused.Port()));
  EXPECT_EQ(Connect(refused.HttpUrl() + "/"), CURLE_COULDNT_CONNECT);
  EXPECT_EQ(BindReusing(refused.Port()), EADDRINUSE);

  // Peers come and go while it is held: none is handed its port.
  for (int i = 0; i < 50; ++i) {
    FakeServer peer;
    ASSERT_NE(peer.Port(), refused.Port());
  }
  EXPECT_EQ(Connect(refused.HttpUrl() + "/"), CURLE_COULDNT_CONNECT);

  // A stopped peer's port, by contrast, is free for whoever binds next.
  FakeServer stopped;
  const uint16_t port = stopped.Port();
  stopped.Stop();
  EXPECT_EQ(BindReusing(port), 0);
}

}  // namespace
}  // namespace platform::testing
