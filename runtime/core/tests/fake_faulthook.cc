// A fault hook that records what the runtime hands it: its installation,
// the attach tool, and the last notification of the message service.
#include <cstring>

#include "fake_faulthook.h"

extern "C" {
// Zero-filled at load, so a count of 0 means that no notification has come yet; later ones
// overwrite the earlier but still raise the count.
__attribute__((visibility("default"))) FaultNotification fake_faulthook_last = {};
}

extern "C" __attribute__((visibility("default"))) void NotifyExecErrorInfo(uintptr_t address, int32_t severity,
                                                                           const char* text, uint32_t number,
                                                                           const void* record, int32_t dump) {
  FaultNotification& last = fake_faulthook_last;
  ++last.count;
  last.address = address;
  last.severity = severity;
  // A text of more than 4800 characters is cut: the last of the 4801 bytes is never written here
  // and stays zero from the definition, which keeps the string ended.
  std::strncpy(last.text, text, sizeof last.text - 1);
  last.number = number;
  // Just the address is kept, so a test may read through it no longer than the caller's record
  // lives.
  last.record = record;
  last.dump = dump;
}


using MessageCallback = int32_t (*)(uint32_t number, int32_t form, int32_t count, ...);

extern "C" {
__attribute__((visibility("default"))) MessageCallback installed_callback = nullptr;
// -1 tells a record never handed over from one whose first word is 0.
__attribute__((visibility("default"))) int32_t installed_multithread = -1;
__attribute__((visibility("default"))) char installed_program[64] = {};
}

extern "C" __attribute__((visibility("default"))) int32_t SetExceptionFilter(int32_t install, void* callback,
                                                                            const char*, void* record,
                                                                            const char* program) {
  std::strncpy(installed_program, program != nullptr ? program : "(null)", sizeof installed_program - 1);
  // A zero `install` forgets the callback, so a test can see the removal too.
  installed_callback = install ? reinterpret_cast<MessageCallback>(callback) : nullptr;
  if (record != nullptr) installed_multithread = *static_cast<int32_t*>(record);
  return 0;
}

extern "C" {
__attribute__((visibility("default"))) char attached_tool[1100] = {};
__attribute__((visibility("default"))) MessageCallback attach_callback = nullptr;
}

extern "C" __attribute__((visibility("default"))) int32_t Attach(const char* text, void* callback) {
  int i = 0;
  // Stops at 1099 characters, since index 1099 is the last of the array and holds the terminator.
  for (; text[i] != '\0' && i < 1099; ++i) attached_tool[i] = text[i];
  attached_tool[i] = '\0';
  attach_callback = reinterpret_cast<MessageCallback>(callback);
  return 1;
}
