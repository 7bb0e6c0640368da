// The frame every subcommand entry runs its work in: the engine lock, the
// handle checked against the live sessions before it is read, the session
// made current, the inputs and the subcommand text traced, the text parsed
// and analysed, the command's body run, the messages turned into ERR, and
// the outputs and the result traced.
#pragma once

#include <cstdint>
#include <mutex>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/entry_trace.h"
#include "debugger/engine/entries/session/live_sessions.h"
#include "debugger/engine/entries/session/session_start.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine {

struct subcommand_entry {
  uint16_t subcommand;      // the parser's key and the CCD code
  int32_t trace_code;
  uint16_t internal_error;  // for a step answering other than 0, 1 or 100
  bool statement_mode;      // the parser gets the statement-number mode, else 0
};

// The analysed command: the records the analysis gave.
struct analysed_command {
  void* first = nullptr;
  void* second = nullptr;
};

// The subcommand text of a block, or null for a null block or text.
const char* subcommand_text(const void* block);
// Parses and analyses the block's text: 0, or the entry's result (1, -3).
// A null block or text is refused with message 2 before anything reads
// through it, so every entry that takes a subcommand checks it here.
int16_t parse_and_analyse(const subcommand_entry& entry, const void* block, analysed_command* command);

// Runs one subcommand entry. `inputs(trace)` traces the entry's own inputs
// (nothing: the subcommand text alone is traced, by CheckTime); `body`
// (analysed_command) answers the result of the command's work; `outputs(trace)`
// traces the outputs after the ERR line of result 0. A missing required
// output place answers 2 like a foreign handle; a null block or text
// answers 1 with message 2 before anything reads through it.
template <typename Inputs, typename Body, typename Outputs>
int16_t run_subcommand(const subcommand_entry& entry, dbq_session* handle, const void* block, ERR** err,
                       bool places_given, Inputs&& inputs, Body&& body, Outputs&& outputs) {
  std::lock_guard hold(engine_entry_lock());
  if (!ses_is_session(handle) || err == nullptr || !places_given) return 2;
  ses_enter(handle);
  const char* text = subcommand_text(block);
  entry_trace trace(entry.trace_code);
  inputs(trace);
  trace.started(reinterpret_cast<uintptr_t>(text));
  const int16_t result = run_in_entry_frame(handle, err, [&]() -> int16_t {
    analysed_command command;
    if (const int16_t refused = parse_and_analyse(entry, block, &command); refused != 0) return refused;
    return body(command);
  });
  trace.finished();
  if (result == 0 || result == 1) trace.value(kTraceErr, *err, "エラー情報(ERR構造体)");
  if (result == 0) outputs(trace);
  trace.result(&result);
  return result;
}

inline void no_inputs(entry_trace&) {}

// Ends the call with -5 for a session whose start ended by an internal
// error: it has no debuggee and no thread to ask about.
inline void require_debuggee() {
  if (ses_run().threads == nullptr) leave_call(-5);
}

}  // namespace debugengine
