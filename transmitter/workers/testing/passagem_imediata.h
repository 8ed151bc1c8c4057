// A test worker whose first cycle goes straight into its pass, as a real
// worker's first cycle does once it is switched on; later cycles wait for work
// as the real ones do. Tests derive from it instead of from ServiceWorker.
#pragma once

#include <string>
#include <utility>

#include "transmitter/workers/service_worker.h"

namespace transmitter::testing {

class WorkerDePassagemImediata : public ServiceWorker {
 public:
  using ServiceWorker::ServiceWorker;

 protected:
  void AguardarTrabalho() override {
    if (primeiro_) {
      primeiro_ = false;
      return;
    }
    ServiceWorker::AguardarTrabalho();
  }

 private:
  bool primeiro_ = true;
};

}  // namespace transmitter::testing
