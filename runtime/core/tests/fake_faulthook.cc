// A fault hook that records the last notification it was given, so that a
// test can see what the message service told it.
#include <cstdint>
#include <cstring>

struct FaultNotification {
  int32_t count;
  uintptr_t address;
  int32_t severity;
  char text[4801];
  uint32_t number;
  const void* record;
  int32_t dump;
};

extern "C" {
__attribute__((visibility("default"))) FaultNotification fake_faulthook_last = {};
}

extern "C" __attribute__((visibility("default"))) void NotifyExecErrorInfo(uintptr_t address, int32_t severity,
                                                                           const char* text, uint32_t number,
                                                                           const void* record, int32_t dump) {
  FaultNotification& last = fake_faulthook_last;
  ++last.count;
  last.address = address;
  last.severity = severity;
  std::strncpy(last.text, text, sizeof last.text - 1);
  last.number = number;
  last.record = record;
  last.dump = dump;
}
