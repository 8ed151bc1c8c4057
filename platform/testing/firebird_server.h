// A Firebird server of a test's own: Debian's server program run as a child
// of the calling user (never the machine's service) with a private root, on an
// ephemeral port of 127.0.0.1 confirmed to be its own, serving databases only
// in its data folder, with a random SYSDBA password. Started by the
// constructor, stopped by the destructor; one object per server, shared by the
// tests of a suite (SetUpTestSuite) where they can share it. Not thread-safe.
// The same server for shell tests: platform/testing/servidor_firebird.sh.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace platform::testing {

class FirebirdServer {
 public:
  // Starts a server whose root is `raiz` (made 0700 when missing; its data
  // folder is raiz/dados, its backup folder raiz/copias). Throws
  // std::runtime_error with the script's words when the server program is
  // missing or no port could be confirmed.
  explicit FirebirdServer(const std::filesystem::path& raiz);
  ~FirebirdServer();
  FirebirdServer(const FirebirdServer&) = delete;
  FirebirdServer& operator=(const FirebirdServer&) = delete;

  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  const std::string& SysdbaPassword() const { return password_; }
  const std::filesystem::path& Root() const { return root_; }
  // The only folder the server opens or creates databases in; owned by the
  // calling user, 0700.
  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  // A folder the server may write backups into; 0700.
  const std::filesystem::path& BackupFolder() const { return backupFolder_; }
  // "127.0.0.1/<port>".
  std::string Host() const;
  // "127.0.0.1/<port>:<data folder>/<name>": what a client's DataBase names.
  std::string DatabaseAddress(const std::string& name) const;
  // "127.0.0.1/<port>:service_mgr".
  std::string ServiceManager() const;

  // Stops the server (SIGTERM, waiting for it to go); no effect when stopped.
  void Stop();

 private:
  std::filesystem::path root_;
  std::filesystem::path dataFolder_;
  std::filesystem::path backupFolder_;
  std::string password_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// The server script's path in the source tree.
std::string FirebirdServerScript();

}  // namespace platform::testing
