// What the recording fault hook (libfaulthook.so of the tests) keeps of the
// last notification of the message service, exported as
// `fake_faulthook_last`.
#pragma once

#include <cstdint>

struct FaultNotification {
  int32_t count;
  uintptr_t address;
  int32_t severity;
  char text[4801];
  uint32_t number;
  const void* record;
  int32_t dump;
};
