// The FTP check of the settings: log in and change into a folder, with
// libcurl (passive mode). To a host other than this machine (see
// outside_address.h) the login goes only over explicit TLS (AUTH TLS, server
// verified); a server that offers no TLS gets no password. Failures come back as text, never
// thrown; the password never appears in them.
#pragma once

#include <functional>
#include <string>

namespace platform::net {

struct FtpServer {
  std::string host{};
  int port = 21;
  std::string user{};
  std::string password{};
  int timeoutMs = 30000;
  std::string caFile{};  // trusted besides the system store (tests: the test CA)
};

struct FtpResult {
  bool ok = false;
  std::string error{};
};

// The folder as the server is asked for it: a name of more than one
// character that starts with "//" loses its first "/"; it is taken from the
// root ("/" first, then the folder).
std::string FtpFolderPath(const std::string& folder);

// Logs in and changes into `folder` (see FtpFolderPath) over the same
// connection; lists nothing. `connected`, when given, is called (on the
// calling thread) once the login succeeded, before the folder is tried.
FtpResult FtpOpenFolder(const FtpServer& server, const std::string& folder,
                        const std::function<void()>& connected = {});

}  // namespace platform::net
