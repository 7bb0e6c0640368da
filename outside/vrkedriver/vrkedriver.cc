// Stand-in of the VRKE driver: its only entry, the open routine, journals
// the call, answers what the test scripted and, when it succeeds, fills the
// read, write and close slots of the file's routine table with routines of
// its own (outside/destinationscript).
#include "outside/destinationscript/destination_script.h"

namespace {

using destination_script::act_on_psca;

int32_t vrke_read(void* cell) { return act_on_psca("vrkeread", *static_cast<PSCA**>(cell)); }
int32_t vrke_write(void* cell) { return act_on_psca("vrkewrite", *static_cast<PSCA**>(cell)); }
int32_t vrke_close(void* cell) { return act_on_psca("vrkeclose", *static_cast<PSCA**>(cell)); }

}  // namespace

DESTINATION_SCRIPT_API int32_t vrkeopn(PSCA** cell) {
  PSCA* psca = *cell;
  int32_t answer = act_on_psca("vrkeopn", psca);
  if (answer == 0) *psca->routines = {nullptr, &vrke_read, &vrke_write, &vrke_close};
  return answer;
}
