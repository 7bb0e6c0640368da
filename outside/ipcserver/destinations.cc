#include "outside/ipcserver/destinations.h"

#include <algorithm>
#include <chrono>

namespace ipcserver {
namespace {

Outcome refused(int32_t error_class, int32_t detail) {
  Outcome outcome;
  outcome.error_class = error_class;
  outcome.detail = detail;
  return outcome;
}

}  // namespace

template <typename Done>
bool Destinations::wait_until(std::unique_lock<std::mutex>& lock, int32_t wait_time, Done done) {
  auto finished = [&] { return stopping_ || done(); };
  if (wait_time <= 0) {
    changed_.wait(lock, finished);
    return true;
  }
  return changed_.wait_for(lock, std::chrono::milliseconds(wait_time), finished);
}

Outcome Destinations::send(const std::string& ld, int32_t priority, std::string message, bool wait,
                           int32_t wait_time) {
  auto entry = std::make_shared<Message>(Message{priority, std::move(message)});
  std::unique_lock lock(lock_);
  if (stopping_) return refused(kStopping, kStoppingDetail);
  Queue& queue = queues_[ld];
  auto after = std::find_if(queue.begin(), queue.end(), [&](const auto& queued) { return queued->priority < priority; });
  queue.insert(after, entry);
  changed_.notify_all();
  if (!wait) return {};
  bool taken = wait_until(lock, wait_time, [&] { return entry->taken; });
  if (entry->taken) return {};
  queue.remove(entry);
  return taken ? refused(kStopping, kStoppingDetail) : refused(kNotTaken, kNotTakenDetail);
}

Outcome Destinations::receive(const std::string& ld, int32_t buffer_length, bool wait, int32_t wait_time) {
  std::unique_lock lock(lock_);
  Queue& queue = queues_[ld];
  if (wait) wait_until(lock, wait_time, [&] { return !queue.empty(); });
  if (stopping_) return refused(kStopping, kStoppingDetail);
  if (queue.empty()) return refused(kNoMessage, kNoMessageDetail);
  std::shared_ptr<Message> first = queue.front();
  queue.pop_front();
  first->taken = true;
  changed_.notify_all();
  Outcome outcome;
  outcome.message = std::move(first->bytes);
  if (outcome.message.size() > static_cast<size_t>(buffer_length)) {
    outcome.message.resize(static_cast<size_t>(buffer_length));
    outcome.error_class = kMessageCut;
    outcome.detail = kMessageCutDetail;
  }
  return outcome;
}

void Destinations::stop() {
  std::lock_guard guard(lock_);
  stopping_ = true;
  changed_.notify_all();
}

}  // namespace ipcserver
