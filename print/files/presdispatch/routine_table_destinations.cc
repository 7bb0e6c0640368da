// Destinations reached through the file's routine table: QOLN, the
// inter-application client and VRKE. Their open routine is called by the
// dispatcher; later READ, WRITE and CLOSE go to the table's slots (VRKE's
// open routine fills them itself).

#include <cstring>

#include "print/files/presdispatch/adapters.h"

namespace presdispatch {

int32_t open_through_routine_table(PSCA** cell, BindingIndex which) {
  PSCA* psca = *cell;
  if (int32_t refused = bind_library(psca, which); refused != 0) return refused;
  void** routines = bound_routines(psca, which);
  DESTINATION_ROUTINE_TABLE& table = *psca->routines;
  table = {};
  table.open = reinterpret_cast<DestinationRoutine>(routines[0]);
  if (which != kBindVrke) {
    table.read = reinterpret_cast<DestinationRoutine>(routines[1]);
    table.write = reinterpret_cast<DestinationRoutine>(routines[2]);
    table.close = reinterpret_cast<DestinationRoutine>(routines[3]);
  }
  int32_t answer = call_destination(cell, table.open);
  // A file whose destination did not open finds no destination later.
  if (answer != 0) clear_routine_table(psca);
  return answer;
}

}  // namespace presdispatch
