// Waiting for and reporting on the mutexes of lock objects and named locks.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/os/threads/mutex.h"
#include "runtime/core/runcore.h"

namespace runcore {

// Results of the user codes.
constexpr int32_t kLockAbandoned = -1;
constexpr int32_t kLockTimedOut = -2;
constexpr int32_t kLockFailed = -3;

// Who hears of a failed wait: the user codes get a result (and the system
// error in `out`); the runtime's codes end the run with message 34 in the
// given message mode.
enum class LockFailure { kReport, kEndRunMode0, kEndRunMode1 };

// Message 34 in `mode` with its one insert, then the abnormal end 34.
[[noreturn]] void lock_service_failed(PCB* pcb, const char* insert, int32_t mode);

// Waits until the caller owns every mutex of the list, at most `milliseconds`
// in all (-1 without limit). The mutexes are taken in one fixed order, so
// that two callers with the same mutexes in another order cannot deadlock;
// on a time-out or failure the caller owns none of them. After an abandoned
// wait the caller owns them all.
int32_t wait_for_locks(PCB* pcb, std::vector<platform::os::Mutex*> mutexes, int32_t milliseconds,
                       LockFailure failure, int32_t* out);

// A wait of whole seconds in milliseconds; seconds a wait cannot express
// wait without limit.
int32_t seconds_to_wait(int32_t seconds);

}  // namespace runcore
