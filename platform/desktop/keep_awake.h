// Keep-awake: asks the desktop to keep the machine and the display from
// sleeping while a program runs. KeepAwake is the operating-system side;
// TSystemCritical keeps the program's one flag and releases the request when
// it goes, on every way out. RecordingKeepAwake is the test double.
// One TSystemCritical per process, used from the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class KeepAwake {
 public:
  virtual ~KeepAwake() = default;
  // Requests (true) or releases (false) that the machine and the display
  // stay awake. Never throws: a desktop that offers nothing is reported by
  // the implementation, not to the caller.
  virtual void AplicaEstado(bool ligado) = 0;
};

class TSystemCritical {
 public:
  // `keepAwake` must outlive this object.
  explicit TSystemCritical(KeepAwake& keepAwake) : keepAwake_(keepAwake) {}
  TSystemCritical(const TSystemCritical&) = delete;
  TSystemCritical& operator=(const TSystemCritical&) = delete;
  // Releases a request still held.
  ~TSystemCritical() { SetCritical(false); }

  // Applies `ligado` when it differs from the stored flag; otherwise nothing.
  void SetCritical(bool ligado);
  bool Critical() const { return ligado_; }

 private:
  KeepAwake& keepAwake_;
  bool ligado_ = false;
};

// The freedesktop screensaver inhibitor on the session bus (which also keeps
// the session from going idle to sleep on the common desktops). Without a
// session bus or inhibitor the request is logged as unavailable through
// `log` and nothing else happens.
class DbusKeepAwake : public KeepAwake {
 public:
  explicit DbusKeepAwake(std::function<void(const std::string&)> log = {});
  ~DbusKeepAwake() override;
  void AplicaEstado(bool ligado) override;

 private:
  std::function<void(const std::string&)> log_;
  unsigned cookie_ = 0;
  bool held_ = false;
  bool semSessaoDita_ = false;  // the missing session bus is said once
};

// Records every state applied. Thread-safe.
class RecordingKeepAwake : public KeepAwake {
 public:
  void AplicaEstado(bool ligado) override;
  std::vector<bool> Estados() const;

 private:
  mutable std::mutex mutex_;
  std::vector<bool> estados_;
};

}  // namespace platform
