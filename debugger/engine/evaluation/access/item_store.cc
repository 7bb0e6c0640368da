// A value already in the item's form written into the item's storage.
#include <algorithm>
#include <cstring>
#include <vector>

#include "debugger/engine/evaluation/access/access_messages.h"
#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/access/item_parts.h"
#include "debugger/engine/evaluation/access/object_items.h"
#include "debugger/engine/evaluation/access/value_places.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

constexpr uint32_t kNoStoreArguments = 15223;
constexpr uint32_t kNotStorable = 15224;
constexpr uint32_t kValueTooShort = 15225;
constexpr uint32_t kZeroWriteAddress = 15226;

// The categories no value is stored into.
bool storable(uint8_t c) {
  if (c == 0 || c == 23 || c == 24 || c == 26 || c == 27 || c == 39) return false;
  if ((c >= 12 && c <= 15) || c == 19 || c == 20 || c == 41 || (c >= 50 && c <= 52) || c == 63) return false;
  // From 89 up only the object reference is stored into. A false result makes nam_store_item
  // abort.
  return c < 89 || c == kCatObjectRef;
}

// Big-endian items shorter than their value field.
bool right_aligned(uint8_t c) {
  // For these the item's bytes are the last ones of the field, so nam_store_item starts the write
  // behind the padding.
  switch (c) {
    case 42: case 43: case 46: case 47: case 66: case 67: case 72: case 73: case 78: case 79: case 84: case 85:
      return true;
    default:
      return false;
  }
}

uint16_t write_or_refuse(const data_ref* ref, uint64_t address, uint32_t length, const void* bytes,
                         msg_rec** message) {
  switch (nam_write_item(address, length, nullptr, bytes)) {
    case 0: return 0;
    case 100: return 100;
    default: return acc_hand_back(message, kNoStorage, ref);
  }
}

// Read, modify, write: the bits outside the item keep their values.
uint16_t store_bits(const item_desc* item, const data_ref* ref, const void* value, msg_rec** message) {
  uint64_t address = 0;
  uint32_t length = 0, first = 0;
  if (uint16_t extent = nam_item_extent(item, ref, &address, &length, message, &first); extent != 0) return extent;
  const value_place place = acc_value_place(value);
  std::vector<uint8_t> bits(length), placed(length), stored(length);
  // The value's bits start at the top of its first byte. Bytes the value does not have stay zero,
  // since the vectors are zero-filled.
  std::memcpy(bits.data(), static_cast<const uint8_t*>(value) + place.offset, std::min<size_t>(length, place.capacity));
  // The shift undoes the one of fetch_bits. For bits 6 to 8 the value A0 becomes 02 80, and the
  // loop below takes bits 6 and 7 of byte 0 and bit 0 of byte 1 from it.
  nam_bits_right(bits.data(), length, first, placed.data());
  if (uint16_t read = acc_read(ref, address, length, stored.data(), message); read != 0) return read;
  // The count must not run past the bytes read: 2 bytes with a first bit of 6 leave room for 10
  // bits.
  const uint64_t count = std::min<uint64_t>(acc_bit_count(item, ref), uint64_t{length} * 8 - first);
  for (uint64_t bit = first; bit < first + count; ++bit) {
    const auto mask = static_cast<uint8_t>(0x80u >> (bit % 8));
    stored[bit / 8] = static_cast<uint8_t>((stored[bit / 8] & ~mask) | (placed[bit / 8] & mask));
  }
  return write_or_refuse(ref, address, length, stored.data(), message);
}

}  // namespace

// Gives 0, 100 or 1 and makes no message; write_or_refuse adds it. The unnamed parameter is not
// used, and a zero address is a caller's error, so acc_check_storage has to come first.
uint16_t nam_write_item(uint64_t address, uint32_t length, prg_node*, const void* bytes) {
  if (address == 0) svc_abort(kZeroWriteAddress);
  tgt_mem_request request{};
  request.address = address;
  request.size = length;
  request.buffer = const_cast<void*>(bytes);
  switch (eng_write_target(&request)) {
    case 0: return 0;
    case 100: return 100;
    default: return 1;
  }
}

uint16_t nam_store_item(const item_desc* chain, const data_ref* ref, void* value, msg_rec** message) {
  if (chain == nullptr || ref == nullptr || value == nullptr || message == nullptr) svc_abort(kNoStoreArguments);
  const item_desc* item = acc_item(chain);
  if (item->category == kCatGroup && item->length == 0) return acc_hand_back(message, kEmptyGroup, ref);
  // Bit items are let through whatever their category, because store_bits handles them.
  if (!acc_is_bit_item(item) && !storable(item->category)) svc_abort(kNotStorable);
  if (uint16_t checked = acc_check_storage(ref, message); checked != 0) return checked;
  if (acc_is_bit_item(item)) return store_bits(item, ref, value, message);
  uint64_t address = 0;
  uint32_t length = 0;
  if (uint16_t extent = nam_item_extent(chain, ref, &address, &length, message, nullptr); extent != 0) return extent;
  // The runtime writes object references, so the value's field is not copied to storage here.
  if (item->category == kCatObjectRef)
    return acc_store_object(item, ref, address, static_cast<const value_object_ref*>(value), message);
  const value_place place = acc_value_place(value);
  auto* field = static_cast<uint8_t*>(value) + place.offset;
  // A value must hold every byte written: one that does not was never
  // converted to the item's form.
  if (length > place.capacity) svc_abort(kValueTooShort);
  // A 3-byte item in a 4-byte field is written from field[1].
  const uint8_t* from = right_aligned(item->category) ? field + place.capacity - length : field;
  // The swap changes the caller's value itself: 00 41 becomes 41 00, and the value keeps that
  // order after the call.
  if ((item->category == kCatNational || item->category == kCatNationalText) && (item->flags_2 & 0x80) != 0) {
    for (uint32_t i = 0; i + 1 < length; i += 2) std::swap(field[i], field[i + 1]);
  }
  return write_or_refuse(ref, address, length, from, message);
}

}  // namespace debugengine
