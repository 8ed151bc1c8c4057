// The signals that stop the demo's simulators (SIGTERM, SIGINT, SIGHUP),
// blocked on the calling thread before any other thread starts, so that only
// the simulator's own wait (sigwait, sigtimedwait) takes them and it ends in
// order.
#pragma once

#include <pthread.h>
#include <signal.h>

inline sigset_t BloquearSinaisDeParada() {
  sigset_t sinais;
  sigemptyset(&sinais);
  sigaddset(&sinais, SIGTERM);
  sigaddset(&sinais, SIGINT);
  sigaddset(&sinais, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
  return sinais;
}
