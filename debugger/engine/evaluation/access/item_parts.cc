/*
 * Works on a resolved reference before its storage is touched and then reads that storage. The
 * description record is reached as raw bytes at fixed offsets, so its size is tested before a
 * field is used, and missing parts give zeros or the item's own length. Storage faults end in a
 * message, an unexpected storage kind in an internal error.
 */
#include "debugger/engine/evaluation/access/item_parts.h"

#include "debugger/engine/evaluation/access/access_messages.h"
#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/program_model/data/data_access.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint32_t kOtherStorageKind = 15219;
constexpr uint32_t kTypePartSize = 4;

}  // namespace

// The chain must not be null; a single level is its own last level.
const item_desc* acc_item(const item_desc* chain) {
  while (chain->next != nullptr) chain = chain->next;
  return chain;
}

bool acc_is_bit_item(const item_desc* item) { return (item->flags_1 & 0x10) != 0 || item->category == kCatBit; }

item_type acc_item_type(const data_ref* ref) {
  item_type type{};
  const auto* record = static_cast<const uint8_t*>(ref->description);
  if (record == nullptr || desc_record_size(record) < kDataHead) return type;
  type.sign_byte = record[6];
  const uint16_t at = get_u16(record + 50);
  // The offset comes from the record itself: one of 60 needs a record of at least 64 bytes, or
  // digits and scale stay 0.
  if (at != 0 && uint32_t{at} + kTypePartSize <= desc_record_size(record)) {
    type.digits = record[at + 2];
    type.scale = static_cast<int8_t>(record[at + 3]);
  }
  return type;
}

uint32_t acc_bit_count(const item_desc* item, const data_ref* ref) {
  if (ref->refmod != nullptr) return ref->refmod->length;
  const auto* record = static_cast<const uint8_t*>(ref->description);
  if (record != nullptr && desc_record_size(record) >= kDataHead) {
    const uint8_t* storage = dd_storage(record);
    if (storage != nullptr) return dd_stored_length(storage);
  }
  return item->length;
}

uint16_t acc_check_storage(const data_ref* ref, msg_rec** message) {
  // Only the second byte counts: 0x100 aborts, 0x01 passes.
  if ((ref->storage >> 8 & 0xFF) != 0) svc_abort(kOtherStorageKind);
  if (ref->address == 0) return acc_hand_back(message, kNoStorage, ref);
  return 0;
}

uint16_t acc_read(const data_ref* ref, uint64_t address, uint32_t length, void* buffer, msg_rec** message) {
  switch (nam_read_item(address, length, nullptr, buffer)) {
    case 0: return 0;
    case 100: return 100;
    default: return acc_hand_back(message, kNoStorage, ref);
  }
}

}  // namespace debugengine
