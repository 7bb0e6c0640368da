// An item's storage read into the value record of its category.
#include <algorithm>
#include <cstring>
#include <vector>

#include "debugger/engine/evaluation/access/access_messages.h"
#include "debugger/engine/evaluation/access/fetch_shapes.h"
#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/access/item_parts.h"
#include "debugger/engine/evaluation/access/object_items.h"
#include "debugger/engine/evaluation/access/value_places.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint32_t kNoFetchArguments = 15220;
constexpr uint32_t kNoFetchShape = 15221;
constexpr uint32_t kBadFetchMode = 15222;

// The records come from kWorkPool and nothing in this file frees one, even when a later read
// fails. Null is handed up and becomes status 100.
void* new_record(size_t size) { return svc_alloc(static_cast<uint32_t>(size), kWorkPool, 1, 0); }

// Allocates the fixed part and its data bytes as one block. Fixed must have the members kind and
// length; further members are the caller's to fill.
template <typename Fixed>
void* variable_record(uint32_t kind, uint32_t length) {
  auto* made = static_cast<Fixed*>(new_record(sizeof(Fixed) + length));
  if (made == nullptr) return nullptr;
  made->kind = kind;
  made->length = length;
  return made;
}

// The record of a fixed-size kind, or of a variable kind with n bytes.
void* make_record(const fetch_shape& shape, uint32_t n, const data_ref* ref) {
  // A fixed kind ignores n. A kind without a case of its own ends in the default and is laid out
  // as value_digits, so a new kind with another layout needs its own case.
  switch (shape.kind) {
    case kValueInt32: case kValueUnsigned32: {
      auto* made = static_cast<value_int32*>(new_record(sizeof(value_int32)));
      if (made != nullptr) made->kind = shape.kind;
      return made;
    }
    case kValueInt64: {
      auto* made = static_cast<value_int64*>(new_record(sizeof(value_int64)));
      if (made != nullptr) made->kind = shape.kind;
      return made;
    }
    case kValueFloat: {
      auto* made = static_cast<value_float*>(new_record(sizeof(value_float)));
      if (made != nullptr) made->kind = shape.kind;
      return made;
    }
    case kValueDouble: {
      auto* made = static_cast<value_double*>(new_record(sizeof(value_double)));
      if (made != nullptr) made->kind = shape.kind;
      return made;
    }
    case kValueFloat16: {
      auto* made = static_cast<value_float16*>(new_record(sizeof(value_float16)));
      if (made != nullptr) made->kind = shape.kind;
      return made;
    }
    case kValueObjectRef: {
      auto* made = static_cast<value_object_ref*>(new_record(sizeof(value_object_ref)));
      if (made != nullptr) made->kind = shape.kind;
      return made;
    }
    case kValueText: {
      auto* made = static_cast<value_text*>(variable_record<value_text>(shape.kind, n));
      if (made != nullptr) made->code_set = mov_session_code_set();
      return made;
    }
    case kValueNational: {
      auto* made = static_cast<value_national*>(variable_record<value_national>(shape.kind, n));
      if (made != nullptr) made->code_set = mov_session_code_set();
      return made;
    }
    case kValueBytes: return variable_record<value_bytes>(shape.kind, n);
    default: {
      auto* made = static_cast<value_digits*>(variable_record<value_digits>(shape.kind, n));
      if (made == nullptr) return nullptr;
      const item_type type = acc_item_type(ref);
      made->code_set = mov_session_code_set();
      // The signed scale is widened before it becomes unsigned, so that -1 is kept as 0xFFFF and
      // reads back as -1 through int16_t.
      made->scale = static_cast<uint16_t>(static_cast<int16_t>(type.scale));
      // Only an external float takes its digit count and sign form from the type part; for the
      // other digit kinds these members are left as allocated.
      if (shape.kind == kValueExternalFloat) {
        made->mantissa_digits = type.digits;
        if ((type.sign_byte & 0x80) != 0) made->form_flags |= 0x04;
      }
      return made;
    }
  }
}

// The sign rule: a native value sign-extended from its top byte, a
// big-endian one's leading bytes 0xFF when its first byte is negative.
void extend_sign(uint8_t* field, size_t field_size, const fetch_shape& shape) {
  // With the two bytes FE FF in a four-byte field, field[1] has its top bit set and bytes 2 and 3
  // become FF, giving -2. For a clear top bit nothing is written, so the remaining bytes must
  // already be zero. Shapes with another place are left as read.
  if (shape.place == fetch_place::first && (field[shape.bytes - 1] & 0x80) != 0)
    std::memset(field + shape.bytes, 0xFF, field_size - shape.bytes);
  if (shape.place == fetch_place::right && (field[field_size - shape.bytes] & 0x80) != 0)
    std::memset(field, 0xFF, field_size - shape.bytes);
}

void swap_pairs(uint8_t* bytes, uint32_t length) {
  for (uint32_t i = 0; i + 1 < length; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

// Reads the whole bytes around the item, shifts its first bit to the top of the first byte and
// clears what follows. The record is sized by the item's full length, even when a reference
// modification covers fewer bits.
uint16_t fetch_bits(const item_desc* item, const data_ref* ref, void** value, msg_rec** message) {
  const uint32_t n = nam_item_length(item, 0);
  if (n > kMaxItemBytes) return acc_hand_back(message, kNoStorage, ref);
  auto* record = static_cast<value_bytes*>(variable_record<value_bytes>(kValueBytes, n));
  if (record == nullptr) return 100;
  *value = record;
  // The record is already in *value here, so a failing status can come with a record whose bytes
  // were not filled; callers go by the status.
  if (uint16_t checked = acc_check_storage(ref, message); checked != 0) return checked;
  uint64_t address = 0;
  uint32_t length = 0, first = 0;
  if (uint16_t extent = nam_item_extent(item, ref, &address, &length, message, &first); extent != 0) return extent;
  std::vector<uint8_t> stored(length), aligned(length);
  if (uint16_t read = acc_read(ref, address, length, stored.data(), message); read != 0) return read;
  nam_bits_left(stored.data(), length, first, aligned.data());
  // Every bit after the item's is cleared.
  const uint64_t bits = std::min<uint64_t>(acc_bit_count(item, ref), uint64_t{length} * 8);
  // With 3 bits in 2 bytes the loop clears bits 3 to 15, counted from the top: bit 3 has the mask
  // 0x10 in byte 0.
  for (uint64_t bit = bits; bit < uint64_t{length} * 8; ++bit) aligned[bit / 8] &= static_cast<uint8_t>(~(0x80u >> (bit % 8)));
  std::memcpy(value_bytes_of(record), aligned.data(), std::min(n, length));
  return 0;
}

}  // namespace

// Handles the special items first, then makes the record, finds the extent and reads straight into
// the record's field. *value can be null with status 0, so callers must test both.
uint16_t nam_fetch_item(const item_desc* chain, const data_ref* ref, int mode, void** value, msg_rec** message) {
  if (chain == nullptr || ref == nullptr || value == nullptr || message == nullptr) svc_abort(kNoFetchArguments);
  if (mode != 0 && mode != 1) svc_abort(kBadFetchMode);
  *value = nullptr;
  const item_desc* item = acc_item(chain);
  if (item->category == kCatGroup && item->length == 0) return acc_hand_back(message, kEmptyGroup, ref);
  // This comes before the shape lookup because flags_1 can mark an item of another category as a
  // bit item.
  if (acc_is_bit_item(item)) return fetch_bits(item, ref, value, message);
  if (item->category == kCatTable && mode == 0) return 0;
  if (item->category == kCatGroup && mode == 1) return 0;
  const fetch_shape shape = acc_fetch_shape(item->category);
  if (shape.place == fetch_place::none) svc_abort(kNoFetchShape);
  if (shape.place == fetch_place::data && item->length > kMaxItemBytes) return acc_hand_back(message, kNoStorage, ref);
  void* record = make_record(shape, shape.place == fetch_place::data ? item->length : 0, ref);
  if (record == nullptr) return 100;
  *value = record;
  // The runtime supplies this reference, so neither the storage check nor an extent applies.
  if (shape.place == fetch_place::runtime) return acc_follow_object_item(ref, static_cast<value_object_ref*>(record), message);
  if (uint16_t checked = acc_check_storage(ref, message); checked != 0) return checked;
  uint64_t address = 0;
  uint32_t length = 0;
  if (uint16_t extent = nam_item_extent(chain, ref, &address, &length, message, nullptr); extent != 0) return extent;
  const value_place place = acc_value_place(record);
  auto* field = static_cast<uint8_t*>(record) + place.offset;
  if (shape.place == fetch_place::data) {
    // A reference modification reads its part; never more than the record holds.
    length = std::min<uint32_t>(length, static_cast<uint32_t>(place.capacity));
    if (uint16_t read = acc_read(ref, address, length, field, message); read != 0) return read;
    // The record was made with the item's full length; it now gets the length read. Characters
    // (3:2) of a 12-byte national item leave 4.
    if (shape.kind == kValueNational) {
      static_cast<value_national*>(record)->length = length;
      if ((item->flags_2 & 0x80) != 0) swap_pairs(field, length);
    } else if (shape.kind == kValueText) {
      static_cast<value_text*>(record)->length = length;
    } else if (shape.kind == kValueBytes) {
      static_cast<value_bytes*>(record)->length = length;
    } else {
      static_cast<value_digits*>(record)->length = length;
    }
    return 0;
  }
  // The fixed kinds read the table's width, whatever length the
  // description gives.
  uint8_t* at = shape.place == fetch_place::right ? field + place.capacity - shape.bytes : field;
  // Three big-endian bytes in a four-byte field start at field[1]. The read must precede
  // extend_sign, which tests a byte just read.
  if (uint16_t read = acc_read(ref, address, shape.bytes, at, message); read != 0) return read;
  extend_sign(field, place.capacity, shape);
  // The class lookup works on the reference the read has just put into the record.
  if (shape.place == fetch_place::object && item->category == kCatObjectRef)
    return acc_object_class(ref, static_cast<value_object_ref*>(record), message);
  return 0;
}

}  // namespace debugengine
