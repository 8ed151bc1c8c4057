/*
 * Runs a worker's Execute on its own thread and carries calls back to the user-interface thread
 * through a poster. A stop request goes through one stop source, which wakes the pause in Esperar
 * and a pending Synchronize alike. When Execute returns or throws, Run keeps the exception, marks
 * the worker finished and only then hands on the end handler. TaskQueue can serve as the receiving
 * side, running posted tasks on whichever thread drains it.
 */
#include "platform/core/worker_thread.h"

#include <unistd.h>

#include <cassert>
#include <memory>
#include <utility>

namespace platform {

void TaskQueue::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_all();
}

size_t TaskQueue::RunPending() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole batch lets the tasks run without the lock, so a task may itself call Post;
    // what it posts waits for the next call.
    batch.swap(tasks_);
  }
  for (auto& task : batch) task();
  return batch.size();
}

bool TaskQueue::RunOne(std::chrono::milliseconds timeout) {
  std::function<void()> task;
  {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, timeout, [this] { return !tasks_.empty(); })) return false;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  task();
  return true;
}

UiPoster TaskQueue::Poster() {
  return [this](std::function<void()> task) { Post(std::move(task)); };
}

bool InterruptibleWait::WaitFor(std::chrono::milliseconds timeout, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, stop, timeout, [this] { return notified_; });
  // Cleared however the wait ended: several Notify calls before a wait count as one, and none
  // carries over to a second wait.
  notified_ = false;
  return stop.stop_requested();
}

void InterruptibleWait::Notify() {
  {
    std::lock_guard lock(mutex_);
    notified_ = true;
  }
  changed_.notify_all();
}

WorkerThread::WorkerThread(UiPoster postToUi) : postToUi_(std::move(postToUi)) {}

WorkerThread::~WorkerThread() {
  if (!thread_.joinable()) return;
  // The thread's lambda takes no stop token, so the jthread's own stop request would not reach
  // Execute; this source is the one Terminated and Esperar look at.
  stop_.request_stop();
  if (thread_.get_id() == std::this_thread::get_id()) {
    // OnTerminate ran on the worker and released its owner's object: the
    // thread has nothing left to do but return.
    thread_.detach();
  } else {
    thread_.join();
  }
}

void WorkerThread::Start() {
  assert(!thread_.joinable() && !finished_.load());
  thread_ = std::jthread([this] {
    threadId_.store(static_cast<uint64_t>(::gettid()));
    threadId_.notify_all();
    Run();
  });
  // Blocks while the id is still 0. The new thread stores its id before calling Run, so ThreadId
  // is valid even if Execute ends at once.
  threadId_.wait(0);
}

void WorkerThread::Terminate() { stop_.request_stop(); }

void WorkerThread::WaitFor() {
  assert(thread_.get_id() != std::this_thread::get_id());
  if (thread_.joinable()) thread_.join();
}

void WorkerThread::StopAndJoin() {
  Terminate();
  WaitFor();
}

std::exception_ptr WorkerThread::FatalException() const {
  std::lock_guard lock(fatalMutex_);
  return fatal_;
}

bool WorkerThread::Esperar(std::chrono::milliseconds limite) {
  return wait_.WaitFor(limite, stop_.get_token());
}

bool WorkerThread::Synchronize(const std::function<void()>& task) {
  if (!postToUi_) {
    task();
    return true;
  }
  // Shared with the posted call, which may run after this wait was given up.
  struct Call {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::function<void()> task;
    bool started = false;
    bool abandoned = false;
    bool done = false;
  };
  auto call = std::make_shared<Call>();
  call->task = task;
  postToUi_([call] {
    {
      std::lock_guard lock(call->mutex);
      // Tested under the same mutex that sets started, so either the caller gives up or the task
      // runs, not both.
      if (call->abandoned) return;
      call->started = true;
    }
    call->task();
    {
      std::lock_guard lock(call->mutex);
      call->done = true;
    }
    call->changed.notify_all();
  });
  std::unique_lock lock(call->mutex);
  const std::stop_token stop = stop_.get_token();
  while (!call->done) {
    // Wakes at a stop request; a call already running is waited for, since it
    // may use what the caller handed it.
    call->changed.wait(lock, stop, [&] { return call->done; });
    if (!call->done && stop.stop_requested() && !call->started) {
      call->abandoned = true;
      return false;
    }
    // With stop already requested, the stop-aware wait would return at once and the loop would
    // spin, so this wait heeds only done.
    if (!call->done && stop.stop_requested()) call->changed.wait(lock, [&] { return call->done; });
  }
  return true;
}

void WorkerThread::Run() {
  try {
    Execute();
  } catch (...) {
    std::lock_guard lock(fatalMutex_);
    fatal_ = std::current_exception();
  }
  // Set after fatal_ is stored, so whoever sees Finished() true can already read the exception.
  finished_.store(true);
  // Nothing may touch `this` after the handler is handed on: it may free us.
  std::function<void()> handler = onTerminate_;
  if (!handler) return;
  if (postToUi_) {
    // A local copy, because the handler may run on the other thread and destroy this object while
    // the poster is still executing.
    UiPoster poster = postToUi_;
    poster(std::move(handler));
  } else {
    handler();
  }
}

}  // namespace platform
