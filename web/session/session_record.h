// WBSUB_SESSION: one session of the server forms, on a private heap of its
// own, with the timer that removes it when no request used it for its
// timeout.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform::os {
class Heap;
}

namespace websub {

// Timer states.
enum : int32_t { kTimerHeld = 1, kTimerIdle = 2, kTimerStopping = 3 };

// The timer thread and what wakes it. The thread sleeps on the condition
// variable, so a resume or stop given before it sleeps is never lost.
struct SessionTimer {
  std::mutex lock;
  std::condition_variable wake;
  std::thread thread;
  uint32_t thread_id = 0;
  uint64_t round = 0;       // moves with every resume, so a timeout restarts
  // Serialises the data entries and END of the session: a copy never reads
  // data another request is freeing.
  std::mutex data_lock;
  int32_t holders = 0;      // requests the session is attached to (under `lock`)
  bool ended = false;       // END removed it: freed when the last holder lets go
};

struct WBSUB_SESSION {
  uint32_t key;
  char data_kind;                     // "0" group item, "1" object reference
  int32_t data_length;                // kind "0"; 0 for kind "1"
  int32_t timeout;                    // seconds, 1 to 999,999
  void* data;                         // null while nothing is stored
  char id[48];
  char cookie_value[32];
  char user_agent[128];               // NUL-padded
  int32_t timer_state;                // kTimer*, under the timer's lock
  platform::os::Heap* data_heap;
  SessionTimer* timer;
  platform::os::Heap* own_heap;
};

}  // namespace websub
