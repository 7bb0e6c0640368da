// The trace of one target-layer call, written while the session's trace
// library is loaded: the inputs as one block (LogFile 1, one Logging each,
// LogFile 2), CheckTime with the call's code; after the call CheckTime
// -2, then the outputs (after a 0 result only), the detail word (after
// -25) and the result under "復帰値", as another block. Without the
// library every operation does nothing.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace debugengine {

// How the trace library is to print a value.
enum : uint16_t {
  kTraceU16 = 0x201,      // 16-bit number, by address
  kTraceU32 = 0x300,      // 32-bit number, by address
  kTraceCount = 0x301,    // 32-bit count, ID or section type, by address
  kTraceI32 = 0x302,      // signed 32-bit number, by address
  kTraceText = 0x403,     // zero-terminated text, by its pointer
  kTraceRecord = 0x600,   // a record pointer, as the value
  kTraceAddress = 0x700,  // a debuggee address (8 bytes), by address
};

class call_trace {
 public:
  // Opens the input block and traces the session's dbginf first.
  explicit call_trace(int32_t code);
  bool on() const { return on_; }
  // One value of the current block (inputs before the call, outputs after).
  void value(uint16_t kind, const void* value, const char* label);
  // A label with "%u" formatted with `index`.
  void indexed(uint16_t kind, const void* value, const char* format, uint32_t index);
  // Closes the input block; marks the start of the call.
  void called();
  // Marks the end of the call and opens the output block; `outputs` are
  // traced only for result 0.
  void returned(int32_t result);
  bool outputs_wanted() const { return on_ && result_ == 0; }
  // Closes the output block with the detail (after -25) and the result.
  void finish(int32_t detail);

 private:
  int32_t code_;
  int32_t direction_ = 0;
  int32_t result_ = 0;
  bool on_;
};

// One library call between its two trace blocks: `inputs` traces the
// arguments, `entry` makes the call, `outputs` traces the results (after
// result 0 only); the detail word is traced after -25. The call's result.
template <typename Inputs, typename Entry, typename Outputs>
int32_t traced(int32_t code, const int32_t& detail, Inputs&& inputs, Entry&& entry, Outputs&& outputs) {
  call_trace trace(code);
  inputs(trace);
  trace.called();
  const int32_t result = entry();
  trace.returned(result);
  if (trace.outputs_wanted()) outputs(trace);
  trace.finish(detail);
  return result;
}
inline constexpr auto kNoTrace = [](call_trace&) {};

// The inputs of a place handed to the library: its mode, then its fields.
void trace_address_inputs(call_trace& trace, const int32_t* amode, const addrinf* address);

}  // namespace debugengine
