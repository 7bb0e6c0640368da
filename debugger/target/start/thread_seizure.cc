/*
 * Seizes a process's threads in passes over its thread list and makes another pass whenever the
 * last one seized something new, since a thread not yet seized may have been making more. The ids
 * collect in a growing array that belongs to the caller, who hands it to tgt_free_seized on every
 * outcome: after a refusal or a lack of memory it still lists what has to be let go.
 */
#include "debugger/target/start/thread_seizure.h"

#include <cstring>

#include "debugger/target/common/target_memory.h"
#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

namespace {

constexpr int kFirstRoom = 256;

// Doubles the room (0, 256, 512) and carries over the first `kept` ids. On failure the old array
// and its room stay as they were.
bool grow(uint32_t*& ids, int& room, int kept) {
  const int bigger = room == 0 ? kFirstRoom : room * 2;
  auto* grown = static_cast<uint32_t*>(allocate_zeroed(static_cast<size_t>(bigger) * sizeof(uint32_t)));
  if (grown == nullptr) return false;
  if (ids != nullptr) std::memcpy(grown, ids, static_cast<size_t>(kept) * sizeof(uint32_t));
  release(ids);
  ids = grown;
  room = bigger;
  return true;
}

bool known(const seized_threads& seized, uint32_t id) {
  for (int i = 0; i < seized.count; ++i)
    if (seized.ids[i] == id) return true;
  return false;
}

}  // namespace

Seizure tgt_seize_all_threads(uint32_t process_id, seized_threads& seized) {
  uint32_t* found = nullptr;
  int found_room = 0;
  Seizure result = Seizure::done;
  for (bool more = true; more && result == Seizure::done;) {
    more = false;
    // The whole task folder: a look that fills the room is made again
    // with more.
    int listed = 0;
    do {
      if (!grow(found, found_room, 0)) {
        result = Seizure::no_memory;
        break;
      }
      listed = debuggee_thread_ids(process_id, found, found_room);
    } while (listed == found_room);
    if (result != Seizure::done) break;
    // An empty list is a refusal only while nothing is seized; later it just ends the passes.
    if (listed <= 0 && seized.count == 0) {
      result = Seizure::refused;
      break;
    }
    for (int i = 0; i < listed; ++i) {
      if (known(seized, found[i])) continue;
      // Room is made before the seizure, so that a seized thread can always be recorded and later
      // released.
      if (seized.count == seized.room && !grow(seized.ids, seized.room, seized.count)) {
        result = Seizure::no_memory;
        break;
      }
      if (!seize_debuggee_thread(found[i])) {
        // A thread that ended meanwhile; the process itself refused.
        if (seized.count == 0) {
          result = Seizure::refused;
          break;
        }
        continue;
      }
      seized.ids[seized.count++] = found[i];
      more = true;
    }
  }
  release(found);
  return result;
}

void tgt_free_seized(seized_threads& seized) {
  release(seized.ids);
  seized = seized_threads{};
}

}  // namespace dbgtarget
