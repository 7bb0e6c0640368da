// Seizing every thread of a process for an attach, however many it has:
// the procfs task folder is read again until a look finds no thread that
// is not seized yet (threads made meanwhile are traced by their creator's
// seizure, and the next look finds those made before it).
#pragma once

#include <cstdint>

namespace dbgtarget {

struct seized_threads {
  uint32_t* ids = nullptr;  // from dbgalloc
  int count = 0;
  int room = 0;
};

enum class Seizure { done, refused, no_memory };

// Seizes the threads into `seized`; refused when the process is not there
// or its first thread cannot be seized (what was seized stays listed).
Seizure tgt_seize_all_threads(uint32_t process_id, seized_threads& seized);

void tgt_free_seized(seized_threads& seized);

}  // namespace dbgtarget
