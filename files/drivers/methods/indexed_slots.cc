// The operation slots of an indexed file opened by a driver over a loaded
// access method, by open mode and access mode.

#include "files/drivers/methods/loaded_drivers.h"

namespace recdrivers {

// Fills only the slots that the open mode and access mode permit; the others keep what they held
// before the call. The file's description and open mode must therefore be set first.
void install_indexed_slots(FileControlBlock* file, const IndexedEntries& entries, bool optional_absent) {
  enum : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3 };
  enum : uint8_t { kSequential = 1, kRandom = 2 };
  uint8_t access = file->description->access_mode;
  FileOperation* slots = file->slots;  // WRITE, READ, REWRITE, START, DELETE
  // An access mode other than 1 or 2 counts as dynamic.
  auto by_access = [access](FileOperation sequential, FileOperation random, FileOperation dynamic) {
    return access == kSequential ? sequential : access == kRandom ? random : dynamic;
  };
  switch (file->open_mode) {
    case kInput:
      slots[1] = by_access(entries.read_sequential, entries.read_random, entries.read_dynamic);
      if (access != kRandom) slots[3] = entries.start;
      break;
    case kInputOutput:
      slots[1] = by_access(entries.read_sequential, entries.read_random, entries.read_dynamic);
      slots[2] = access == kSequential ? entries.rewrite_sequential : entries.rewrite_keyed;
      slots[4] = access == kSequential ? entries.delete_sequential : entries.delete_keyed;
      // Sequential access gets no WRITE entry here, and random access no START below.
      if (access != kSequential) slots[0] = access == kRandom ? entries.write_random : entries.write_dynamic;
      if (access != kRandom) slots[3] = entries.start;
      break;
    case kOutput:
      slots[0] = by_access(entries.write_sequential, entries.write_random, entries.write_dynamic);
      break;
    // Every open mode outside 1 to 3 ends here, with WRITE alone.
    default: slots[0] = entries.write_extend; break;
  }
  // Must follow the switch, since it replaces the READ and START entries just chosen.
  if (optional_absent) {
    slots[1] = entries.read_absent;
    if (access != kRandom) slots[3] = entries.start_absent;
  }
}

}  // namespace recdrivers
