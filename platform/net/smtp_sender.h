// Sends one e-mail over SMTP with libcurl: plain, STARTTLS ("TLS") or TLS
// from the first byte ("SSL"; it wins when both are asked), TLS 1.2 as the
// floor, the server verified unless the caller turns that off, login only
// when a user is given. A login to a host other than this machine (see
// outside_address.h) always goes over TLS: STARTTLS is then required even
// when not chosen, and a server that offers no TLS gets no password. Failures come back as text, never thrown; the
// password never appears in them.
#pragma once

#include <string>

#include "platform/net/mail_message.h"

namespace platform::net {

struct SmtpServer {
  std::string host{};
  int port = 25;
  std::string user{};
  std::string password{};
  bool startTls = false;     // "TLS"
  bool implicitTls = false;  // "SSL"
  bool verifyPeer = true;
  std::string caFile{};        // trusted besides the system store
  int timeoutMs = 30000;
};

struct SmtpResult {
  bool ok = false;
  std::string error{};  // libcurl's description (and the server's reply when it gave one)
};

SmtpResult SendMail(const SmtpServer& server, const MailMessage& message);

}  // namespace platform::net
