// START of an indexed file, and the READ and START of an OPTIONAL file
// that was absent at OPEN INPUT (the shared absent-file routines).

#include "files/drivers/indexed/indexed_request.h"

#include <algorithm>

namespace recdrivers {
namespace {

struct StartWords {
  uint32_t options, lock;
};

// By the relation code: equal, not less, greater, less, not greater. The
// codes between them (0x10, 0x30, 0x50) name no relation; they are taken
// as the one below them.
StartWords start_words(uint8_t relation) {
  switch (relation & 0x60) {
    case 0x00: return {0x10100000, 0};
    case 0x20: return {0x10080000, 0};
    case 0x40: return {0x10000000, 0x8000000};
    default: return {0x10000000, (relation & 0x70) == 0x70 ? 0x4000000u : 0x2000000u};
  }
}

}  // namespace
}  // namespace recdrivers

using namespace recdrivers;

int32_t QTR5VIXD_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Operation op(area, file);
  IndexedWorkArea* work = op.work;
  op.clear_position();
  op.clear_at_end();
  uint32_t key = file->key_of_reference;
  work->key_of_reference = static_cast<uint16_t>(key);
  const KeyDescriptor* descriptor = op.key(key);
  uint32_t length = file->start_key_length;
  if (length == 0 || length > descriptor->key_length || descriptor->component_count > 1) length = descriptor->key_length;
  extract_key(op.description(), key, file->record_area, work->key_argument, length);
  StartWords words = start_words(file->phrase_flags);
  words.options |= length == descriptor->key_length ? RPL_OPT1_FULL_KEY : RPL_OPT1_RESTORE_KEY_LIST;
  words.options |= op.opened_input() || key != 0 ? 0x800000u : 0x400000u;
  if (file->phrase_flags & kStartBackwards) words.options |= RPL_OPT1_BACKWARDS;
  if (file->phrase_flags & kStartFirstOrLast) words.lock |= 0x800000;
  std::memset(work->direction, ' ', 4);
  RPL& rpl = op.rpl(key);
  rpl.start_key_length = static_cast<uint16_t>(length);
  rpl.current_start_key_length = static_cast<uint16_t>(length);
  if (op.request(key, kRequestStart, words.options, words.lock, true) != 0) return -1;
  if (file->phrase_flags & kStartBackwards) std::memcpy(work->direction, "RVSD", 4);
  if (key == 0) {
    std::memset(work->last_read_key, ' ', work->prime_key_length);
    std::memcpy(work->last_read_key, work->key_argument, std::min<uint32_t>(length, work->prime_key_length));
  } else {
    extract_key(op.description(), key, file->record_area, work->key_argument, work->longest_key);
  }
  op.set_position();
  work->header.last_operation = 'S';
  return 0;
}

int32_t QTR5VIXD_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return read_absent_indexed(frame_for(area, 0), file);
}

int32_t QTR5VIXD_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return start_absent_indexed(frame_for(area, 0), file);
}
