#include "web/session/session_timer.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <system_error>

#include "platform/os/processes/environment.h"
#include "web/session/session_table.h"

namespace websub {
namespace {

// The sessions whose timer thread runs, so that unloading can stop them
// all, and the count of threads that are still ending after an expiry.
struct LiveTimers {
  std::mutex lock;
  std::condition_variable ended;
  std::set<WBSUB_SESSION*> sessions;
  int expiring = 0;
  bool unloading = false;  // no expiry starts any more: every timer is stopped instead
};
LiveTimers live_timers;
LiveTimers& live() { return live_timers; }

// Milliseconds in a second of timeout: @ZEV_WEB_SESSION_TICK_MS shortens
// it (tests); anything but 1 to 1000 gives 1000.
std::chrono::milliseconds timeout_second() {
  auto option = platform::os::get_environment("@ZEV_WEB_SESSION_TICK_MS");
  long value = option && !option->empty() && option->size() <= 4 ? std::strtol(option->c_str(), nullptr, 10) : 0;
  return std::chrono::milliseconds(value >= 1 && value <= 1000 ? value : 1000);
}

void timer_body(WBSUB_SESSION* session, std::chrono::milliseconds second) {
  SessionTimer* timer = session->timer;
  std::unique_lock held(timer->lock);
  timer->thread_id = uint32_t(syscall(SYS_gettid));
  timer->wake.notify_all();
  for (;;) {
    timer->wake.wait(held, [&] { return session->timer_state != kTimerHeld; });
    if (session->timer_state == kTimerStopping) return;
    const uint64_t round = timer->round;
    const auto deadline = std::chrono::steady_clock::now() + second * session->timeout;
    bool woken = timer->wake.wait_until(held, deadline, [&] {
      return session->timer_state != kTimerIdle || timer->round != round;
    });
    if (woken) continue;
    held.unlock();
    bool unloading;
    {
      std::lock_guard guard(live().lock);
      unloading = live().unloading;
      if (!unloading) ++live().expiring;
    }
    if (unloading) {
      held.lock();
      timer->wake.wait(held, [&] { return session->timer_state == kTimerStopping; });
      return;
    }
    const bool removed = expire_session(session);
    {
      std::lock_guard guard(live().lock);
      --live().expiring;
      live().ended.notify_all();
    }
    if (removed) return;
    // A request took the session as its time ran out: the next resume
    // starts a new timeout.
    held.lock();
  }
}

// Unloading the library stops every timer first (the timers' record is
// defined before this, so it is still there), then frees the sessions.
struct UnloadStop {
  ~UnloadStop() {
    stop_all_session_timers();
    release_session_table();
  }
} stop_at_unload;

}  // namespace

int32_t WBSUB_START_SESSION_TIMER(WBSUB_SESSION* session) {
  SessionTimer* timer = session->timer;
  session->timer_state = kTimerHeld;
  try {
    std::unique_lock held(timer->lock);
    timer->thread = std::thread(&timer_body, session, timeout_second());
    timer->wake.wait(held, [&] { return timer->thread_id != 0; });
  } catch (const std::system_error&) {
    return kTimerNotStarted;
  }
  std::lock_guard guard(live().lock);
  live().sessions.insert(session);
  return kTimerOk;
}

int32_t WBSUB_RESUME_SESSION_TIMER(WBSUB_SESSION* session) {
  SessionTimer* timer = session->timer;
  if (timer == nullptr || !timer->thread.joinable()) return kTimerNoThread;
  std::lock_guard held(timer->lock);
  session->timer_state = kTimerIdle;
  ++timer->round;
  timer->wake.notify_all();
  return kTimerOk;
}

int32_t WBSUB_CANCEL_SESSION_TIMER(WBSUB_SESSION* session) {
  SessionTimer* timer = session->timer;
  if (timer == nullptr) return kTimerNoEvent;
  std::lock_guard held(timer->lock);
  session->timer_state = kTimerHeld;
  timer->wake.notify_all();
  return kTimerOk;
}

int32_t WBSUB_STOP_SESSION_TIMER(WBSUB_SESSION* session) {
  SessionTimer* timer = session->timer;
  if (timer == nullptr || !timer->thread.joinable()) return kTimerNoThread;
  {
    std::lock_guard held(timer->lock);
    session->timer_state = kTimerStopping;
    timer->wake.notify_all();
  }
  if (timer->thread.get_id() == std::this_thread::get_id()) {
    timer->thread.detach();
  } else {
    timer->thread.join();
  }
  std::lock_guard guard(live().lock);
  live().sessions.erase(session);
  return kTimerOk;
}

void forget_session_timer(WBSUB_SESSION* session) {
  std::lock_guard guard(live().lock);
  live().sessions.erase(session);
  session->timer->thread.detach();
}

void stop_all_session_timers() {
  for (;;) {
    WBSUB_SESSION* session = nullptr;
    {
      std::unique_lock guard(live().lock);
      live().unloading = true;
      live().ended.wait(guard, [] { return live().expiring == 0; });
      if (live().sessions.empty()) return;
      session = *live().sessions.begin();
    }
    WBSUB_STOP_SESSION_TIMER(session);
  }
}

}  // namespace websub
