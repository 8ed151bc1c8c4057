// Termination signals: SIGTERM and SIGINT (a session logging out, `kill`,
// Ctrl+C) turned into a call on the user-interface thread, so that a tray
// program closes in order instead of being cut off or, with the database
// engine's own handlers in place, not ending at all. The handler only writes
// to a pipe; a socket notifier reads it in the event loop. One object per
// process, created on the user-interface thread; needs a QCoreApplication.
//
// The database engine puts a handler of its own on both signals at the
// process's first database call, over whatever was there: that handler
// shuts the engine down (open and opening connections fail) and keeps the
// program running. A program that must end in order on a signal
// that comes during its start-up holds the signals from the first line of
// main() (HoldTerminationSignals): every thread started later, the engine's
// included, inherits the hold, so none of them takes a signal; the object
// puts its handler in place (over the engine's, when the engine came first;
// a Suspensos spanning the engine's first call when the object came first)
// and only then lets the signals through on its thread, where one that came
// meanwhile is delivered to it.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace platform {

// Holds SIGTERM and SIGINT on the calling thread and on every thread it
// starts from now on. Call first thing in main(), before any thread starts.
void HoldTerminationSignals();
// Lets them through again on the calling thread, to their handlers of the
// moment: for a run that makes no TerminationSignals.
void ReleaseTerminationSignals();

class TerminationSignals : public QObject {
 public:
  // `aoReceber` runs on this object's thread once per signal received,
  // also for one held before the object was made.
  explicit TerminationSignals(std::function<void(int sinal)> aoReceber);
  // Puts the handlers and the thread's hold that were there before back.
  ~TerminationSignals() override;
  // For its lifetime the signals are held on this thread; then this
  // object's handler is put back where another took its place (the database
  // engine's, at the process's first database call, which this spans) and
  // the signals are let through again, one held meanwhile coming in.
  class Suspensos {
   public:
    explicit Suspensos(TerminationSignals& sinais);
    ~Suspensos();
    Suspensos(const Suspensos&) = delete;
    Suspensos& operator=(const Suspensos&) = delete;

   private:
    TerminationSignals& sinais_;
  };
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::function<void(int)> aoReceber_;
  void PorManipulador();

  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
