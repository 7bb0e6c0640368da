#include "debugger/engine/entries/session/entry_trace.h"
#include "debugger/engine/entries/session/session_block.h"

namespace debugengine {

bool entry_trace::on() const { return current_session()->trace.library != nullptr; }

void entry_trace::open() {
  opened_ = true;
  if (on()) current_session()->trace.logfile(1);
}

void entry_trace::value(uint16_t kind, const void* value, const char* label) {
  if (on()) current_session()->trace.logging(code_, direction_, 0, kind, reinterpret_cast<uintptr_t>(value), label);
}

void entry_trace::started(uintptr_t characteristic) {
  if (!on()) return;
  // An entry whose only input is its subcommand text opens no input block.
  if (opened_) current_session()->trace.logfile(2);
  current_session()->trace.checktime(code_, characteristic);
}

void entry_trace::finished() {
  direction_ = 1;
  if (!on()) return;
  current_session()->trace.checktime(-1, 0);
  current_session()->trace.logfile(1);
}

void entry_trace::result(const int16_t* result, const char* label) {
  if (!on()) return;
  value(kTraceI16, result, label);
  current_session()->trace.logfile(2);
}

}  // namespace debugengine
