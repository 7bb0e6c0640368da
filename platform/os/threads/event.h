// Process-private events: a flag that threads wait for. A manual-reset event
// stays signalled once set, releasing every waiter, until it is reset.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/os/threads/mutex.h"

namespace platform::os {

class Event {
 public:
  // A new manual-reset event, signalled or not; null when the system refuses
  // (fault point "event_create").
  static std::unique_ptr<Event> create_manual_reset(bool signalled);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void set();
  void reset();
  // kAcquired once the event is signalled, kTimedOut after `milliseconds`
  // (kWaitForever waits without limit).
  WaitResult wait(int32_t milliseconds);

 private:
  Event() = default;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::os
