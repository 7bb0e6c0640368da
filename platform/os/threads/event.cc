/*
 * Implements the event as a flag under a lock with a condition variable; set() wakes the waiters,
 * which look at the flag again before they return.
 */
#include "platform/os/threads/event.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"

namespace platform::os {

struct Event::State {
  std::mutex lock;
  std::condition_variable changed;
  bool signalled = false;
};

std::unique_ptr<Event> Event::create_manual_reset(bool signalled) {
  if (fault_injected("event_create")) {
    set_last_error(ENOMEM);
    return nullptr;
  }
  auto event = std::unique_ptr<Event>(new Event());
  event->state_ = std::make_unique<State>();
  event->state_->signalled = signalled;
  return event;
}

Event::~Event() = default;

void Event::set() {
  std::lock_guard guard(state_->lock);
  state_->signalled = true;
  // Wakes all waiters, since the flag stays set and lets each of them through.
  state_->changed.notify_all();
}

void Event::reset() {
  std::lock_guard guard(state_->lock);
  state_->signalled = false;
}

WaitResult Event::wait(int32_t milliseconds) {
  std::unique_lock guard(state_->lock);
  // Checked before sleeping and after each wake-up, so an earlier set() counts and a spurious
  // wake-up does not.
  auto is_set = [this] { return state_->signalled; };
  if (milliseconds < 0) {
    state_->changed.wait(guard, is_set);
    return WaitResult::kAcquired;
  }
  // Gives the flag's last state, so a wait of 0 is a plain test.
  return state_->changed.wait_for(guard, std::chrono::milliseconds(milliseconds), is_set) ? WaitResult::kAcquired
                                                                                          : WaitResult::kTimedOut;
}

}  // namespace platform::os
