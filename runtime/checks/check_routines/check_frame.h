// What every CHECK routine does once its condition fails: the severity from
// the run's CHECK count, the program and position inserts, the message, and
// the end of the run after a "U" message.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/checks/runchecks.h"

namespace runchecks {

// True when CHECK reports nothing in this run (the count settled at 0).
bool check_off(const PCB* pcb);

// One report: 'E', or 'U' once the count is used up (decremented under
// lock 18 unless the run has no limit).
class CheckReport {
 public:
  explicit CheckReport(PROGRAM_CONTROL_AREA* area);
  char severity() const { return severity_; }
  const char* severity_text() const { return severity_ == 'U' ? "U" : "E"; }
  // "LINE=" and the source position of the failing statement, or "ADDR="
  // and its address (which makes the report a 'U' one).
  std::string position();
  void raise_to_unrecoverable() { severity_ = 'U'; }
  // Issues the message (UTF-8 or ANSI inserts); a 'U' one ends the run.
  void issue(uint32_t number, std::initializer_list<const char*> inserts, bool ansi = false);

 private:
  PROGRAM_CONTROL_AREA* area_;
  char severity_ = 'E';
};

// How the program insert treats the program's name.
enum class NameRule { kDropBlanks, kWhole, kToFirstBlank };
// "PGM=" name, or "CLASS=" class " METHOD=" method; converted from the ANSI
// code page to UTF-8 when `to_utf8`.
std::string program_insert(const PROGRAM_CONTROL_AREA* area, NameRule rule, bool to_utf8);
std::string program_insert(std::string_view name, std::string_view class_name, bool method, bool to_utf8);

// A counted name (length byte, bytes) of an argument block, converted from
// the ANSI code page to UTF-8 (at most 256 bytes) unless the program is a
// Unicode one; empty for a null name.
std::string data_name(const PROGRAM_CONTROL_AREA* area, const uint8_t* counted);

}  // namespace runchecks
