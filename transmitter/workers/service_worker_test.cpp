#include "transmitter/workers/service_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "platform/core/text_file.h"
#include "platform/testing/temp_dir.h"

namespace transmitter {
namespace {

using namespace std::chrono_literals;

// A pass that fails the first time and counts the others.
class FlakyWorker : public ServiceWorker {
 public:
  FlakyWorker() : ServiceWorker("TFlaky", {}) {}
  std::atomic<int> passes{0};
  // Set when the worker waits after its second pass.
  std::promise<void> waiting;
  void RunOnePass() override {
    if (++passes == 1) throw std::runtime_error("banco caiu");
  }

 protected:
  void AguardarTrabalho() override {
    if (passes.load() < 2) return;
    if (passes.load() == 2) waiting.set_value();
    ServiceWorker::AguardarTrabalho();
  }
};

TEST(ServiceWorker, AnUnhandledErrorIsLoggedAndTheLoopGoesOnAndAWaitEndedByTerminationStillRunsItsPass) {
  platform::testing::TempDir pasta;
  FlakyWorker worker;
  worker.SetArquivoLog(pasta / "log.txt");
  std::future<void> waiting = worker.waiting.get_future();
  worker.Start();
  // Generous for a loaded machine: a loop that goes on gets here at once.
  ASSERT_EQ(waiting.wait_for(std::chrono::minutes(2)), std::future_status::ready);
  worker.Terminate();
  worker.WaitFor();
  EXPECT_EQ(worker.passes.load(), 3);
  const std::string log = platform::ReadTextFile(pasta / "log.txt").value_or("");
  EXPECT_NE(log.find("]-TFlaky->Erro não tratado!!!!\rbanco caiu"), std::string::npos) << log;
}

TEST(ServiceWorker, RunOnePassRunsWithoutAThread) {
  FlakyWorker worker;
  EXPECT_THROW(worker.RunOnePass(), std::runtime_error);
  worker.RunOnePass();
  EXPECT_EQ(worker.passes.load(), 2);
}

// Waits for a flag with the periodic check, as the queue workers count rows.
class PollingWorker : public ServiceWorker {
 public:
  PollingWorker() : ServiceWorker("TPolling", {}) {}
  std::atomic<bool> pending{false};
  std::atomic<int> found{0};
  std::atomic<int> checks{0};
  void RunOnePass() override {}

 protected:
  void AguardarTrabalho() override {
    // A day: longer than any run, so only the check or the termination ends it.
    if (AguardarComChecagem(std::chrono::hours(24), 2ms, [this] {
          ++checks;
          return pending.load();
        })) {
      ++found;
      pending = false;
    }
  }
};

TEST(ServiceWorker, PeriodicCheckEndsTheWaitWhenWorkIsPendingAndTerminationEndsItAtOnce) {
  PollingWorker worker;
  worker.Start();
  worker.pending = true;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (worker.found.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(worker.found.load(), 1);
  // A termination that left the day's wait running hangs here until the
  // run's time limit reports it.
  worker.Terminate();
  worker.WaitFor();
  EXPECT_GT(worker.checks.load(), 0);
}

}  // namespace
}  // namespace transmitter
