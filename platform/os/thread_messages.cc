/*
 * Keeps a message queue for each thread number, all under one lock; posting appends to a queue,
 * and its owner takes from the front.
 */
#include "platform/os/thread_messages.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "platform/os/process.h"

namespace platform::os {
namespace {

struct Queues {
  std::mutex mutex;
  std::condition_variable posted;
  std::map<uint32_t, std::deque<ThreadMessage>> by_thread;
};

Queues& queues() {
  // Never destroyed, so threads still running at exit can use it.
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
  // All threads wait on one condition, so waking just one could miss the addressee.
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

ThreadMessage wait_thread_message() {
  Queues& all = queues();
  std::unique_lock lock(all.mutex);
  // The reference survives the wait: map entries do not move when others are added, and none is
  // erased.
  auto& mine = all.by_thread[thread_id()];
  all.posted.wait(lock, [&] { return !mine.empty(); });
  ThreadMessage message = mine.front();
  mine.pop_front();
  return message;
}

void dispatch_thread_message(const ThreadMessage&) {}

}  // namespace platform::os
