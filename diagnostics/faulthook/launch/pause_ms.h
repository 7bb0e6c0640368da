// A pause that signals do not cut short (nanosleep is async-signal-safe).
#pragma once

#include <errno.h>
#include <time.h>

namespace faulthook {

inline void pause_ms(long ms) {
  timespec wait{ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace faulthook
