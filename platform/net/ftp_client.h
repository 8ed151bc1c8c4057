// The FTP check of the settings: log in and change into a folder, with
// libcurl (plain FTP, passive mode). Failures come back as text, never
// thrown; the password never appears in them.
#pragma once

#include <string>

namespace platform::net {

struct FtpServer {
  std::string host;
  int port = 21;
  std::string user;
  std::string password;
  int timeoutMs = 30000;
};

struct FtpResult {
  bool ok = false;
  std::string error;
};

// The folder as the server is asked for it: a name of more than one
// character that starts with "//" loses its first "/"; it is taken from the
// root ("/" first, then the folder).
std::string FtpFolderPath(const std::string& folder);

// Logs in and changes into `folder` (see FtpFolderPath); lists nothing.
FtpResult FtpOpenFolder(const FtpServer& server, const std::string& folder);

}  // namespace platform::net
