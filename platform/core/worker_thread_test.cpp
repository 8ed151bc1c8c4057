#include "platform/core/worker_thread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Counts passes and waits "forever" between them, like the queue workers.
class CountingWorker : public WorkerThread {
 public:
  using WorkerThread::WorkerThread;
  ~CountingWorker() override { StopAndJoin(); }
  std::atomic<int> passes{0};
  // Set when the first wait begins.
  std::promise<void> waiting;

 protected:
  void Execute() override {
    while (!Terminated()) {
      if (passes++ == 0) waiting.set_value();
      Esperar(std::chrono::hours(24 * 14));
    }
  }
};

TEST(WorkerThread, TerminateEndsALongWaitAndOnTerminateRunsOnTheUiThread) {
  TaskQueue ui;
  auto worker = std::make_unique<CountingWorker>(ui.Poster());
  std::thread::id handlerThread;
  worker->SetOnTerminate([&] {
    handlerThread = std::this_thread::get_id();
    worker.reset();  // the owner lets go of the worker in its handler
  });
  std::future<void> waiting = worker->waiting.get_future();
  worker->Start();
  const uint64_t id = worker->ThreadId();
  // Known as soon as Start returns, and listed among the process's threads.
  EXPECT_TRUE(std::filesystem::exists("/proc/self/task/" + std::to_string(id)));
  EXPECT_NE(id, static_cast<uint64_t>(::gettid()));
  waiting.wait();
  worker->Terminate();
  // The handler arrives on the "UI" queue, and only there.
  ASSERT_TRUE(ui.RunOne(10s));
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_EQ(worker, nullptr);
}

class FailingWorker : public WorkerThread {
 protected:
  void Execute() override { throw std::runtime_error("falhou"); }
};

TEST(WorkerThread, KeepsTheExceptionThatEscapedExecute) {
  FailingWorker worker;
  bool handled = false;
  worker.SetOnTerminate([&] { handled = true; });
  worker.Start();
  worker.WaitFor();
  EXPECT_TRUE(worker.Finished());
  EXPECT_TRUE(handled);  // no poster: ran on the worker before it ended
  ASSERT_TRUE(worker.FatalException());
  EXPECT_THROW(std::rethrow_exception(worker.FatalException()), std::runtime_error);
}

TEST(WorkerThread, TerminatedBeforeStartRunsNoPass) {
  CountingWorker worker;
  worker.Terminate();
  worker.Start();
  worker.WaitFor();
  EXPECT_EQ(worker.passes.load(), 0);
  EXPECT_TRUE(worker.Finished());
}

TEST(InterruptibleWait, NotifyAndStopEndTheWait) {
  InterruptibleWait wait;
  std::stop_source stop;
  wait.Notify();
  EXPECT_FALSE(wait.WaitFor(std::chrono::hours(1), stop.get_token()));
  std::thread stopper([&] { stop.request_stop(); });
  EXPECT_TRUE(wait.WaitFor(std::chrono::hours(1), stop.get_token()));
  stopper.join();
  EXPECT_TRUE(wait.WaitFor(1ms, stop.get_token()));
  std::stop_source fresh;
  EXPECT_FALSE(wait.WaitFor(1ms, fresh.get_token()));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Runs one synchronised step per pass, like the workers' counter updates.
class SynchronizingWorker : public WorkerThread {
 public:
  using WorkerThread::WorkerThread;
  ~SynchronizingWorker() override { StopAndJoin(); }
  std::atomic<std::thread::id> stepThread;
  std::atomic<int> skipped{0};
  std::promise<void> firstDone;

 protected:
  void Execute() override {
    bool first = true;
    while (!Terminated()) {
      if (!Synchronize([this] { stepThread = std::this_thread::get_id(); })) ++skipped;
      if (first) {
        first = false;
        firstDone.set_value();
      }
      Esperar(std::chrono::hours(1));
    }
  }
};

TEST(WorkerThread, SynchronizeRunsOnTheUiThreadAndGivesWayToTermination) {
  TaskQueue ui;
  {
    SynchronizingWorker worker(ui.Poster());
    std::future<void> firstDone = worker.firstDone.get_future();
    worker.Start();
    ASSERT_TRUE(ui.RunOne(10s));
    firstDone.wait();
    EXPECT_EQ(worker.stepThread.load(), std::this_thread::get_id());
    EXPECT_EQ(worker.skipped.load(), 0);
  }
  // A worker blocked in Synchronize while the UI thread itself waits for it
  // (never running its queue) is let go by the termination request.
  std::promise<void> posted;
  std::atomic<bool> postedOnce{false};
  SynchronizingWorker stuck([&](std::function<void()> task) {
    ui.Post(std::move(task));
    if (!postedOnce.exchange(true)) posted.set_value();
  });
  stuck.Start();
  posted.get_future().wait();
  stuck.Terminate();
  stuck.WaitFor();
  EXPECT_EQ(stuck.skipped.load(), 1);
  ui.RunPending();  // the abandoned call does nothing when it finally runs
  EXPECT_NE(stuck.stepThread.load(), std::this_thread::get_id());
}

}  // namespace
}  // namespace platform
