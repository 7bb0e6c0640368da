#include "platform/os/threads/mutex.h"

#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace platform::os {

// A robust mutex reports EOWNERDEAD when its owner thread ends while holding
// it; that is the abandoned outcome.
struct Mutex::State {
  pthread_mutex_t handle;
  // Whether the fault list was set when the mutex was last taken: its
  // release looks at the release point only then.
  bool faults_at_wait = false;
};

namespace {

// Named mutexes have fault points. The file manager's is taken for every
// file request, so the points' names are built only when the fault list
// (COBPLAT_FAULT, see settings.h) is set at all.
bool faults_listed() { return fault_list() != nullptr; }

bool named_fault(const std::string& name, const char* point) {
  return fault_injected(std::string(point) + ":" + name);
}

std::optional<int> named_fault_error(const std::string& name, const char* point) {
  return fault_error(std::string(point) + ":" + name);
}

}  // namespace

std::unique_ptr<Mutex> Mutex::create(std::string_view name) {
  if (fault_injected("mutex_create")) {
    set_last_error(ENOMEM);
    return nullptr;
  }
  auto mutex = std::unique_ptr<Mutex>(new Mutex());
  mutex->state_ = std::make_unique<State>();
  mutex->name_ = name;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  int rc = pthread_mutex_init(&mutex->state_->handle, &attributes);
  pthread_mutexattr_destroy(&attributes);
  if (rc != 0) {
    set_last_error(static_cast<uint32_t>(rc));
    mutex->state_.reset();
    return nullptr;
  }
  return mutex;
}

Mutex::~Mutex() {
  if (state_) pthread_mutex_destroy(&state_->handle);
}

WaitResult Mutex::wait(int32_t milliseconds) {
  bool faults = !name_.empty() && faults_listed();
  if (faults) {
    if (named_fault(name_, "mutex_timeout")) return WaitResult::kTimedOut;
    if (auto error = named_fault_error(name_, "mutex_wait")) {
      set_last_error(static_cast<uint32_t>(*error));
      return WaitResult::kFailed;
    }
    if (named_fault(name_, "mutex_abandoned")) {
      pthread_mutex_lock(&state_->handle);
      state_->faults_at_wait = true;
      return WaitResult::kAbandoned;
    }
  }
  int rc;
  if (milliseconds < 0) {
    rc = pthread_mutex_lock(&state_->handle);
  } else {
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_sec += 1;
      deadline.tv_nsec -= 1000000000L;
    }
    rc = pthread_mutex_clocklock(&state_->handle, CLOCK_MONOTONIC, &deadline);
  }
  if (rc == 0 || rc == EOWNERDEAD) state_->faults_at_wait = faults;
  switch (rc) {
    case 0:
      return WaitResult::kAcquired;
    case EOWNERDEAD:
      // The new owner makes the mutex usable again; the outcome still tells
      // the caller that the guarded state may be half-changed.
      pthread_mutex_consistent(&state_->handle);
      return WaitResult::kAbandoned;
    case ETIMEDOUT:
      return WaitResult::kTimedOut;
    default:
      set_last_error(static_cast<uint32_t>(rc));
      return WaitResult::kFailed;
  }
}

bool Mutex::release() {
  bool faults = state_->faults_at_wait;
  if (int rc = pthread_mutex_unlock(&state_->handle); rc != 0) {
    // A release by a thread that does not own the mutex is the system's
    // "not owner" error, which callers tell apart from other failures.
    set_last_error(rc == EPERM ? kErrorNotOwner : static_cast<uint32_t>(rc));
    return false;
  }
  if (!faults) return true;
  if (auto error = named_fault_error(name_, "mutex_release")) {
    set_last_error(static_cast<uint32_t>(*error));
    return false;
  }
  return true;
}

}  // namespace platform::os
