// DBQ_MODE, the session's modes, and DBQ_GVER, the engine's version.
#include <mutex>

#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/entries/queries/query_frame.h"
#include "debugger/engine/points/stops/api_threads.h"

namespace debugengine {
namespace {

constexpr uint32_t kVersion = 0x0A0A0001;

// Whether `mode` is a value kind `kind` (1-9) accepts.
bool accepted(uint16_t kind, uint16_t mode) {
  switch (kind) {
    case 1: return mode <= 2;
    case 2: return mode == 0 || mode == 1 || mode == 3;
    case 3: case 4: case 5: return true;
    default: return mode <= 1;
  }
}

void store(uint16_t kind, uint16_t mode) {
  if (kind == 1)
    ses_modes().syntax_option = mode;
  else if (kind == 9)
    ses_set_mode(mode);
  else
    ses_modes().kinds[kind - 2] = mode;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_MODE(dbq_session* handle, uint32_t kind_slot, uint32_t mode_slot) {
  std::lock_guard hold(engine_entry_lock());
  if (!ses_is_session(handle)) return 1;
  ses_enter(handle);
  // Both arrive in 32-bit slots; only their low 16 bits are the values.
  const uint16_t kind = static_cast<uint16_t>(kind_slot);
  const uint16_t mode = static_cast<uint16_t>(mode_slot);
  entry_trace trace(kQueryMode);
  trace.open();
  trace.value(kTraceWord, &kind, "モード種別");
  trace.value(kTraceWord, &mode, "モード");
  trace.started(0);
  int16_t result = 0;
  if (kind < 1 || kind > 9)
    result = 2;
  else if (!accepted(kind, mode))
    result = 3;
  else
    store(kind, mode);
  trace.finished();
  trace.result(&result);
  return result;
}

DEBUGENGINE_EXPORT uint32_t DBQ_GVER() { return kVersion; }

}  // namespace debugengine
