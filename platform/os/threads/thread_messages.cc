/*
 * Keeps one message queue for each thread number in a single shared object, guarded by one mutex.
 * A post appends to the target's queue, marks its eventfd if it asked for one, and wakes the
 * waiting threads, which each look at their own queue. Peeks and waits take messages out but leave
 * the eventfd as it is, so only clearing makes it unreadable. Dispatching is separate: it passes a
 * message to a function registered by the window layer.
 */
#include "platform/os/threads/thread_messages.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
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
#include "platform/os/files/handle_numbers.h"

namespace platform::os {
namespace {

struct Queues {
  std::mutex mutex;
  std::condition_variable posted;
  std::map<uint32_t, std::deque<ThreadMessage>> by_thread;
  // The descriptors that threads waiting on sockets too asked for.
  std::map<uint32_t, int> descriptors;
};

std::atomic<WindowDispatcher> window_dispatcher{nullptr};

// The object is never deleted, so a thread that ends late can still lock it in ~DescriptorOwner.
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
    // The write happens under the lock because the owner closes its descriptor under the same
    // lock; otherwise the number could be closed, and reused for another file, between the lookup
    // and the write.
    if (auto found = all.descriptors.find(thread); found != all.descriptors.end()) {
      uint64_t one = 1;
      ssize_t written = ::write(found->second, &one, sizeof one);
      (void)written;  // a full counter is still readable
    }
  }
  // All threads share one condition variable, so waking just one could wake a thread the message
  // is not for.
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

std::optional<ThreadMessage> peek_thread_message_for(const void* window) {
  Queues& all = queues();
  std::lock_guard guard(all.mutex);
  auto found = all.by_thread.find(thread_id());
  if (found == all.by_thread.end()) return std::nullopt;
  auto& mine = found->second;
  // The oldest match wins, and a quit message matches whatever its window: from [other, quit,
  // window] this takes the quit message and leaves [other, window].
  auto wanted = std::find_if(mine.begin(), mine.end(), [&](const ThreadMessage& message) {
    return message.window == window || message.message == kQuitMessage;
  });
  if (wanted == mine.end()) return std::nullopt;
  ThreadMessage message = *wanted;
  mine.erase(wanted);
  return message;
}

namespace {

// Closes the thread's descriptor when the thread ends.
struct DescriptorOwner {
  int descriptor = -1;
  uint32_t thread = 0;
  ~DescriptorOwner() {
    if (descriptor < 0) return;
    Queues& all = queues();
    std::lock_guard guard(all.mutex);
    // Removed from the map before it is closed and under one lock, so no post finds a closed
    // descriptor.
    all.descriptors.erase(thread);
    ::close(descriptor);
  }
};
thread_local DescriptorOwner descriptor_owner;

}  // namespace

int thread_message_descriptor() {
  if (descriptor_owner.descriptor >= 0) return descriptor_owner.descriptor;
  int descriptor = clear_of_standard_streams(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (descriptor < 0) return -1;
  Queues& all = queues();
  // Registering and looking at the queue share one hold of the lock: a post comes either before,
  // and is found by the check below, or after, and writes to the descriptor itself.
  std::lock_guard guard(all.mutex);
  descriptor_owner.descriptor = descriptor;
  descriptor_owner.thread = thread_id();
  all.descriptors[descriptor_owner.thread] = descriptor;
  // What is queued already counts as posted.
  if (!all.by_thread[descriptor_owner.thread].empty()) {
    uint64_t one = 1;
    ssize_t written = ::write(descriptor, &one, sizeof one);
    (void)written;
  }
  return descriptor;
}

// One read takes the whole count, so three posts need one clear. Clear before looking at the
// queue: a post that came between a look and a later clear would lose its signal.
void clear_thread_message_descriptor() {
  if (descriptor_owner.descriptor < 0) return;
  uint64_t count;
  ssize_t taken = ::read(descriptor_owner.descriptor, &count, sizeof count);
  (void)taken;  // nothing to take: it was clear
}

namespace {

// Waits for the calling thread's next message, at most `milliseconds`
// (negative: without limit).
std::optional<ThreadMessage> take_message(int32_t milliseconds) {
  Queues& all = queues();
  std::unique_lock lock(all.mutex);
  // Elements of a std::map stay in place, so this reference holds while the wait gives up the lock
  // and other threads add queues.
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
  // A negative time becomes 0, since take_message would wait without limit for it.
  return take_message(milliseconds < 0 ? 0 : milliseconds);
}

ThreadMessage wait_thread_message() {
  int32_t limit = -1;
  if (auto value = setting("MESSAGE_WAIT_LIMIT")) limit = std::atoi(value->c_str());
  // A limit of 0, a negative one or text that atoi reads as 0 means no limit; "250" waits 250 ms
  // and then ends the process.
  if (auto message = take_message(limit > 0 ? limit : -1)) return *message;
  std::fprintf(stderr, "no message arrived within %d ms: the message script ran dry\n", limit);
  exit_process(254);
}

void set_window_dispatcher(WindowDispatcher dispatcher) { window_dispatcher.store(dispatcher); }

void dispatch_thread_message(const ThreadMessage& message) {
  if (message.window == nullptr) return;
  // Loaded once, so the pointer tested is the pointer called even if another thread changes it.
  // With no dispatcher the message is dropped.
  if (WindowDispatcher dispatcher = window_dispatcher.load()) dispatcher(message);
}

}  // namespace platform::os
