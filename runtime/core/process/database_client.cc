// The database client of database thread mode: every run unit's thread is
// registered with it at its first program entry and unregistered at STOP
// RUN; both calls answer 7 for an environment error, with its text.

#include <cstring>
#include <string>

#include "runtime/core/core_internal.h"

namespace runcore {

void call_database_client(PCB* pcb, void* entry, int32_t message_mode) {
  constexpr int32_t kEnvironmentError = 7;
  if (entry == nullptr) return;
  char text[512] = {};
  if (reinterpret_cast<int32_t (*)(char*, uint32_t)>(entry)(text, sizeof text) != kEnvironmentError) return;
  std::string insert = "ENVIRONMENT-ERROR:";
  insert.append(text, strnlen(text, sizeof text));
  pcb->vector.QTR1MESS(pcb, 376, message_mode, 1, insert.c_str());
  abnormal_end(pcb, 0, 376);
}

}  // namespace runcore
