// The four services of the runtime core the nucleus calls, through the
// routine vector of the PCB its caller's control area names: run-unit work
// areas, numbered messages, the abnormal end and UTF-8 to UTF-16.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "runtime/nucleus/datamanip/datamanip.h"

namespace datamanip {

// A work area of the run unit's memory, given back when the object goes.
// An abnormal end never returns, so nothing is left to give back then.
class WorkArea {
 public:
  WorkArea(const PROGRAM_CONTROL_AREA* control, uint32_t request, uint32_t size);
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  uint8_t* data() const { return static_cast<uint8_t*>(storage_); }
  void give_back();
  bool obtained() const { return storage_ != nullptr; }

 private:
  const PROGRAM_CONTROL_AREA* control_;
  void* storage_ = nullptr;
};

// Requests of the work areas: cleared, or left as they are.
constexpr uint32_t kWorkAreaCleared = MEM_ALLOCATE_ZEROED;
constexpr uint32_t kWorkAreaUncleared = MEM_ALLOCATE | MEM_RELEASED_BY_RELEASE_ALL;

// Issues a numbered message with ANSI inserts (at most eight).
void issue_message(const PROGRAM_CONTROL_AREA* control, uint32_t number, std::initializer_list<const char*> inserts);

// Ends the run unit (kind 0); does not return.
[[noreturn]] void end_abnormally(const PROGRAM_CONTROL_AREA* control, int32_t code);

// UTF-8 to UTF-16 (native order): 0, or the system error code of the failure.
// `count` holds the capacity in units and receives the units written.
int32_t utf8_to_utf16(const PROGRAM_CONTROL_AREA* control, const uint8_t* text, int32_t length, char16_t* wide,
                      int32_t* count);

}  // namespace datamanip
