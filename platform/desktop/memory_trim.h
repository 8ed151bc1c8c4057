// Memory trimming: gives the memory the process no longer uses back to the
// system (what shrinking the Windows working set did for the idle
// transmitter). MallocTrimmer is the Linux implementation, CountingTrimmer
// the test double. Any thread.
#pragma once

#include <atomic>

namespace platform {

class MemoryTrimmer {
 public:
  virtual ~MemoryTrimmer() = default;
  // Never throws; a failure is ignored.
  virtual void LiberarMemoria() = 0;
};

class MallocTrimmer : public MemoryTrimmer {
 public:
  void LiberarMemoria() override;
};

class CountingTrimmer : public MemoryTrimmer {
 public:
  void LiberarMemoria() override { ++chamadas; }
  std::atomic<int> chamadas{0};
};

}  // namespace platform
