// WorkerThread: the shape of the programs' worker threads (override Execute,
// Start, Terminate/Terminated, WaitFor, an OnTerminate handler run on the
// user-interface thread) over std::jthread. The owner holds the object; it
// takes the place of threads that freed themselves. Start, Terminate and
// WaitFor may be called from any thread but the worker's own (WaitFor).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace platform {

// Hands a task to the user-interface thread to be run there later.
using UiPoster = std::function<void(std::function<void()>)>;

// A plain task queue that stands for the user-interface thread's event loop
// (tests, programs without a window). Thread-safe.
class TaskQueue {
 public:
  void Post(std::function<void()> task);
  // Runs, on the calling thread, the tasks queued so far; returns how many.
  size_t RunPending();
  // Waits up to `timeout` for a task and runs it; false when none came.
  bool RunOne(std::chrono::milliseconds timeout);
  // A poster that queues here. The queue must outlive it.
  UiPoster Poster();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

// A wait that ends at its time limit, at a stop request or at Notify: the
// pause of a worker loop, never a bare sleep. Thread-safe.
class InterruptibleWait {
 public:
  // Returns true when `stop` was requested (before or during the wait).
  bool WaitFor(std::chrono::milliseconds timeout, std::stop_token stop);
  // Ends the current (or the next) wait early.
  void Notify();

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  bool notified_ = false;
};

class WorkerThread {
 public:
  // `postToUi` runs OnTerminate on the user-interface thread; without one
  // OnTerminate runs on the worker thread as it ends.
  explicit WorkerThread(UiPoster postToUi = {});
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  // Requests termination and waits for the thread. A derived class whose
  // Execute uses its own members must call StopAndJoin() in its destructor,
  // before those members go.
  virtual ~WorkerThread();

  // Runs Execute on a new thread and returns once that thread is known by its
  // id (ThreadId). Requires: not started before.
  void Start();
  // The operating system's id of the worker thread (the decimal number the
  // logs show, as /proc lists it); 0 before Start. Stays readable after the
  // thread has ended, also in OnTerminate.
  uint64_t ThreadId() const { return threadId_.load(); }
  // Asks Execute to stop: Terminated() turns true and Esperar returns.
  // Valid before Start too (the thread then starts already terminated).
  void Terminate();
  bool Terminated() const { return stop_.stop_requested(); }
  // Waits until Execute has returned. Requires: not called on the worker
  // thread, nor on the UI thread while Execute waits for that thread.
  void WaitFor();
  // True once Execute has returned.
  bool Finished() const { return finished_.load(); }
  // The exception that escaped Execute, if any.
  std::exception_ptr FatalException() const;

  // Runs once Execute has returned (see the constructor). It may destroy
  // this object. Set it before Start.
  void SetOnTerminate(std::function<void()> handler) { onTerminate_ = std::move(handler); }

 protected:
  virtual void Execute() = 0;

  // Runs `task` on the user-interface thread (through the poster) and waits
  // until it has run; without a poster it runs here. Returns true when it
  // ran. A call still waiting for the UI thread when termination is
  // requested is skipped (false), so an owner that terminates the worker and
  // waits for it never waits on a call that needs its own thread.
  bool Synchronize(const std::function<void()>& task);

  // Waits up to `limite` or until Terminate or Acordar; true when terminated.
  bool Esperar(std::chrono::milliseconds limite);
  // Ends the current wait early without terminating.
  void Acordar() { wait_.Notify(); }
  std::stop_token StopToken() const { return stop_.get_token(); }
  // Terminate and WaitFor, for derived destructors; no effect when not started.
  void StopAndJoin();

 private:
  void Run();

  UiPoster postToUi_;
  std::function<void()> onTerminate_;
  std::stop_source stop_;
  InterruptibleWait wait_;
  std::atomic<bool> finished_{false};
  std::atomic<uint64_t> threadId_{0};
  mutable std::mutex fatalMutex_;
  std::exception_ptr fatal_;
  std::jthread thread_;
};

}  // namespace platform
