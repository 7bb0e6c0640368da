// Stand-in of the callback library: "mtpcbck"(routine table) fills the four
// slots with routines of its own and answers 1 (or the scripted rc=); the
// routines journal each operation and answer as scripted
// (outside/destinationscript). They stay callable as long as the library
// is loaded.
#include "outside/destinationscript/destination_script.h"

namespace {

using destination_script::act_on_psca;

int32_t callback_open(void* cell) { return act_on_psca("cbopen", *static_cast<PSCA**>(cell)); }
int32_t callback_read(void* cell) { return act_on_psca("cbread", *static_cast<PSCA**>(cell)); }
int32_t callback_write(void* cell) { return act_on_psca("cbwrite", *static_cast<PSCA**>(cell)); }
int32_t callback_close(void* cell) { return act_on_psca("cbclose", *static_cast<PSCA**>(cell)); }

}  // namespace

DESTINATION_SCRIPT_API int32_t mtpcbck(DESTINATION_ROUTINE_TABLE* table) {
  destination_script::record("mtpcbck");
  *table = {&callback_open, &callback_read, &callback_write, &callback_close};
  return static_cast<int32_t>(destination_script::next_answer("mtpcbck").number("rc", 1));
}
