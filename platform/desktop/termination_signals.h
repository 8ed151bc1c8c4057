// Termination signals: SIGTERM and SIGINT (a session logging out, `kill`,
// Ctrl+C) turned into a call on the user-interface thread, so that a tray
// program closes in order instead of being cut off or, with the database
// engine's own handlers in place, not ending at all. The handler only writes
// to a pipe; a socket notifier reads it in the event loop. One object per
// process, created on the user-interface thread after the database engine
// has been loaded (its handlers are replaced); needs a QCoreApplication.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace platform {

class TerminationSignals : public QObject {
 public:
  // `aoReceber` runs on this object's thread once per signal received.
  explicit TerminationSignals(std::function<void(int sinal)> aoReceber);
  // Puts the handlers that were there before back.
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::function<void(int)> aoReceber_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
