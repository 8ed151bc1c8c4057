// The installation-wide claim: one running copy of a program for every OS
// user of an installation whose run-time folder is shared by a group (the
// per-user claim does not see another user's instance). Unlike the per-user
// claim, a claim that cannot be checked is not granted: two transmitters
// working one queue post the same sale twice. One object per claim; not
// shared between threads.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/desktop/single_instance.h"

namespace platform {

class InstallationClaim : public SingleInstance {
 public:
  // `pasta`: the shared run-time folder; the claim file is named as the
  // per-user one (NomeArquivoInstancia).
  InstallationClaim(std::string_view classe, std::string_view titulo, std::filesystem::path pasta);
  ~InstallationClaim() override;
  InstallationClaim(const InstallationClaim&) = delete;
  InstallationClaim& operator=(const InstallationClaim&) = delete;

  // True when this process holds the claim (claiming again returns true).
  // False when another instance holds it (Motivo() empty) or when the claim
  // cannot be checked (Motivo() says why, naming the file, and the command
  // its owner or the administrator runs to mend it). The claim is held on the
  // claim file and on the folder itself, so a deleted or replaced claim file
  // does not let a second instance in. When its owner claims it, a claim file
  // of another group or without group read-write is given the folder's group
  // and group read-write.
  bool Adquirir() override;
  const std::string& Motivo() const { return motivo_; }
  const std::filesystem::path& Arquivo() const { return arquivo_; }

 private:
  std::filesystem::path pasta_;
  std::filesystem::path arquivo_;
  int arquivoFd_ = -1;
  int pastaFd_ = -1;
  std::string motivo_;
};

}  // namespace platform
