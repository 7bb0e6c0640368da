// What fetch and store share about a resolved reference: the item (the
// chain's last level), the description record's parts, the checks before
// storage is touched, and the bit window of a bit item.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

const item_desc* acc_item(const item_desc* chain);
bool acc_is_bit_item(const item_desc* item);

// The type part of the description record: digits and scale (0 without
// a record or a type part), and the sign byte.
struct item_type {
  uint8_t digits;
  int8_t scale;
  uint8_t sign_byte;
};
item_type acc_item_type(const data_ref* ref);

// The bits a bit item's reference covers: the reference modification's
// length, else the storage length (in bits) of its description record.
uint32_t acc_bit_count(const item_desc* item, const data_ref* ref);

// The storage kind must be 0 (else an internal error); a zero address
// hands back 4369. 0 go on, 1 or 100 as acc_hand_back.
uint16_t acc_check_storage(const data_ref* ref, msg_rec** message);

// Reads the extent into `buffer` (`length` bytes): 0, 1 with 4369, 100.
uint16_t acc_read(const data_ref* ref, uint64_t address, uint32_t length, void* buffer, msg_rec** message);

}  // namespace debugengine
