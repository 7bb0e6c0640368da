// The session's device command stream: layout appends records, page
// control and the writers flush them to `zqfwr000_write`. The record forms
// (bare, value, counted, fixed block, short counted, headed, pair) and the
// decoder that checks each record against the bytes left.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/engine/byte_order.h"

namespace formengine {

inline constexpr uint8_t kEsc = 27;
inline constexpr uint8_t kDel = 127;
inline constexpr uint32_t kStreamCapacity = 32768;

struct CommandStream {
  uint8_t bytes[kStreamCapacity];
  uint32_t length;
  uint8_t pending;    // the session's stream bit
};

// One decoded record: its code, value, data and whole size.
struct StreamRecord {
  uint8_t code;
  int32_t value;
  const uint8_t* data;
  uint32_t length;
  const uint8_t* extra;  // pair records: the 4 bytes after DEL
  uint32_t size;
};

// Decodes the record at `at` with `left` bytes remaining. False for a
// record that does not start with ESC, runs past the bytes left, or lacks
// its closing DEL; every length a record carries is checked first.
bool decode_record(const uint8_t* at, size_t left, StreamRecord* record);

// True for the codes whose records are plain value records (ESC, code,
// 32-bit value, DEL: no data, block or pair after them); made when the
// library loads.
extern const std::array<bool, 256> kPlainValueCodes;

// decode_record with a plain value record, nearly every record of a
// stream, decoded in line.
inline bool decode_next_record(const uint8_t* at, size_t left, StreamRecord* record) {
  if (left >= 7 && at[0] == kEsc && kPlainValueCodes[at[1]] && at[6] == kDel) {
    record->code = at[1];
    record->value = read_le_int32(at + 2);
    record->data = nullptr;
    record->length = 0;
    record->extra = nullptr;
    record->size = 7;
    return true;
  }
  return decode_record(at, left, record);
}

// The writers of the two record forms a field's commands use: a value
// record (ESC, code, 32-bit value, DEL) and a counted record (the same with
// the length as value, then the data).
// Appends a value record of `code` and `value`.
void put_value_record(std::vector<uint8_t>& out, uint8_t code, int32_t value);
inline constexpr size_t kValueRecordSize = 7;
// The kValueRecordSize bytes of a value record at `record`, for a writer
// without a vector (and for records made when the library is compiled).
constexpr void encode_value_record(uint8_t* record, uint8_t code, int32_t value) {
  record[0] = kEsc;
  record[1] = code;
  write_le32(record + 2, static_cast<uint32_t>(value));
  record[6] = kDel;
}
// Appends a counted record: a value record of the length, then the data.
void put_counted_record(std::vector<uint8_t>& out, uint8_t code, const void* data, uint32_t length);
// A fixed block record: ESC, code, the block of the code's size, DEL.
void put_block_record(std::vector<uint8_t>& out, uint8_t code, const void* data);

// The size of a fixed block of the code, 0 when the code has none.
uint32_t fixed_block_size(uint8_t code);
// True for the codes whose records are counted (a length, then data).
bool counted_code(uint8_t code);

}  // namespace formengine
