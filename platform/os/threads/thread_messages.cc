#include "platform/os/threads/thread_messages.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

#include "platform/os/processes/process.h"
#include "platform/os/settings/settings.h"

namespace platform::os {
namespace {

struct Queues {
  std::mutex mutex;
  std::condition_variable posted;
  std::map<uint32_t, std::deque<ThreadMessage>> by_thread;
};

std::atomic<WindowDispatcher> window_dispatcher{nullptr};

Queues& queues() {
  static Queues* instance = new Queues();
  return *instance;
}

}  // namespace

void post_thread_message(uint32_t thread, const ThreadMessage& message) {
  Queues& all = queues();
  {
    std::lock_guard guard(all.mutex);
    all.by_thread[thread].push_back(message);
  }
  all.posted.notify_all();
}

std::optional<ThreadMessage> peek_thread_message() {
  Queues& all = queues();
  std::lock_guard guard(all.mutex);
  auto found = all.by_thread.find(thread_id());
  if (found == all.by_thread.end() || found->second.empty()) return std::nullopt;
  ThreadMessage message = found->second.front();
  found->second.pop_front();
  return message;
}

namespace {

// Waits for the calling thread's next message, at most `milliseconds`
// (negative: without limit).
std::optional<ThreadMessage> take_message(int32_t milliseconds) {
  Queues& all = queues();
  std::unique_lock lock(all.mutex);
  auto& mine = all.by_thread[thread_id()];
  auto arrived = [&] { return !mine.empty(); };
  if (milliseconds < 0) all.posted.wait(lock, arrived);
  else if (!all.posted.wait_for(lock, std::chrono::milliseconds(milliseconds), arrived)) return std::nullopt;
  ThreadMessage message = mine.front();
  mine.pop_front();
  return message;
}

}  // namespace

std::optional<ThreadMessage> wait_thread_message_for(int32_t milliseconds) {
  return take_message(milliseconds < 0 ? 0 : milliseconds);
}

ThreadMessage wait_thread_message() {
  int32_t limit = -1;
  if (auto value = setting("MESSAGE_WAIT_LIMIT")) limit = std::atoi(value->c_str());
  if (auto message = take_message(limit > 0 ? limit : -1)) return *message;
  std::fprintf(stderr, "no message arrived within %d ms: the message script ran dry\n", limit);
  exit_process(254);
}

void set_window_dispatcher(WindowDispatcher dispatcher) { window_dispatcher.store(dispatcher); }

void dispatch_thread_message(const ThreadMessage& message) {
  if (message.window == nullptr) return;
  if (WindowDispatcher dispatcher = window_dispatcher.load()) dispatcher(message);
}

}  // namespace platform::os
