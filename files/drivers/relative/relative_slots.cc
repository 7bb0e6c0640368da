// The operation slots of an open relative file, by its open mode and
// access mode: the same table for the relative drivers of every file
// system, each with its own entries.

#include "files/drivers/relative/relative_key.h"

namespace recdrivers {
namespace {

enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };
enum AccessMode : uint8_t { kSequential = 1, kRandom = 2, kDynamic = 3 };

}  // namespace

void install_relative_slots(FileControlBlock* file, const RelativeEntries& entries, bool optional_absent) {
  uint8_t access = file->description->access_mode;
  FileOperation& write = file->slots[0];
  FileOperation& read = file->slots[1];
  FileOperation& rewrite = file->slots[2];
  FileOperation& start = file->slots[3];
  FileOperation& remove = file->slots[4];
  FileOperation read_by_access = access == kSequential ? entries.read_sequential
                                 : access == kDynamic  ? entries.read_dynamic
                                                       : entries.read_random;
  switch (file->open_mode) {
    case kInput:
      read = read_by_access;
      if (access != kRandom) start = entries.start;
      break;
    case kInputOutput:
      read = read_by_access;
      if (access == kSequential) {
        rewrite = entries.rewrite_sequential;
        remove = entries.delete_sequential;
      } else {
        write = entries.write_keyed;
        rewrite = entries.rewrite_keyed;
        remove = entries.delete_keyed;
      }
      if (access != kRandom) start = entries.start;
      break;
    case kOutput:
      write = access == kSequential ? entries.write_sequential : entries.write_keyed;
      break;
    case kExtend:
      write = entries.write_sequential;
      break;
    default:
      break;
  }
  if (optional_absent) {
    read = entries.read_absent;
    if (access != kRandom) start = entries.start_absent;
  }
}

}  // namespace recdrivers
