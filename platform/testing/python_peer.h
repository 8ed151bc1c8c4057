// Fake mail and FTP servers for tests, on a loopback address only (127.0.0.1
// unless another of 127.0.0.0/8 is named, standing for an outside host): Debian's aiosmtpd
// and pyftpdlib run as a child python3 process that writes what it received
// into a private folder. Each object owns its process; the destructor stops
// it. Test support.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform::testing {

// A python3 child started with a script and arguments, which writes its
// port into "<folder>/port" once it listens.
class PythonPeer {
 public:
  PythonPeer(const std::string& script, const std::vector<std::string>& args);
  ~PythonPeer();
  PythonPeer(const PythonPeer&) = delete;
  PythonPeer& operator=(const PythonPeer&) = delete;

  int Port() const { return port_; }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// SMTP: plain, STARTTLS offered and required, or TLS from the first byte
// (the shared test CA's server certificate). With a user, AUTH is required
// and only that user and password are accepted.
class FakeMailServer {
 public:
  enum class Mode { kPlain, kStartTls, kImplicitTls };
  struct Received {
    std::string from;
    std::vector<std::string> to;
    std::string login;  // the user that logged in; empty without AUTH
    bool tls = false;
    std::string text;   // the message as received, CR LF line ends
  };

  explicit FakeMailServer(Mode mode, const std::string& user = "", const std::string& password = "",
                          const std::string& host = "127.0.0.1");
  int Port() const { return peer_.Port(); }
  // Every message received so far, in order.
  std::vector<Received> Messages() const;

 private:
  PythonPeer peer_;
};

// FTP (passive; plain, or with `tls` explicit TLS required on the control
// connection, the shared test CA's server certificate) with one user whose
// home is a fresh folder; Home() lets a test create the folders the client is
// to open.
class FakeFtpServer {
 public:
  FakeFtpServer(const std::string& user, const std::string& password, bool tls = false,
                const std::string& host = "127.0.0.1");
  int Port() const { return peer_.Port(); }
  std::filesystem::path Home() const { return peer_.Folder() / "home"; }
  // The commands the server received, one per line ("CWD /pasta"), PASS omitted.
  std::string Commands() const;

 private:
  PythonPeer peer_;
};

}  // namespace platform::testing
