// Decoding one record of the device command stream.
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/byte_order.h"

namespace formengine {
namespace {

// `size` and `length_at` count from the byte after the code; `length_at` is where the head keeps
// the 16-bit length of the data behind it.
struct Head {
  uint8_t code;
  uint32_t size;
  uint32_t length_at;
};
constexpr Head kHeaded[] = {{66, 12, 2}, {67, 44, 10}, {69, 6, 4}};

// The form of a code's records, looked up once for every code: nearly all
// records of a stream are value records.
enum class Form : uint8_t { kValue, kCounted, kPair, kEnd, kBlock, kIdentification, kHeaded };

// The first match decides the form. A code no test claims becomes a value record, so unknown codes
// are still decoded, as 7 bytes.
std::array<Form, 256> code_forms() {
  std::array<Form, 256> forms{};
  for (unsigned code = 0; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    Form& form = forms[code];
    if (c == 3) form = Form::kEnd;
    else if (fixed_block_size(c) != 0) form = Form::kBlock;
    else if (c == 64) form = Form::kIdentification;
    else if (std::any_of(std::begin(kHeaded), std::end(kHeaded), [&](const Head& h) { return h.code == c; }))
      form = Form::kHeaded;
    else if (counted_code(c)) form = Form::kCounted;
    else if (c == 114 || c == 115) form = Form::kPair;
    else form = Form::kValue;
  }
  return forms;
}

// A value record (ESC, code, 32-bit value, DEL), with the data that
// follows a counted one or the 4 bytes after a pair record's DEL.
bool decode_value_record(const uint8_t* at, size_t left, Form form, StreamRecord* record) {
  // `left` is at least 2 here because decode_record has checked it, so the subtraction cannot
  // wrap. The 5 bytes are the value and its DEL.
  if (left - 2 < 5) return false;
  const uint8_t* p = at + 2;
  record->value = static_cast<int32_t>(read_le32(p));
  if (p[4] != kDel) return false;
  size_t size = 7;
  if (form == Form::kCounted) {
    const uint32_t n = read_le32(p);
    // Comparing with what is left, rather than adding n to the size, means a huge length cannot
    // overflow the check. The data follow the DEL and have no closing DEL of their own.
    if (left - size < n) return false;
    record->data = at + size;
    record->length = n;
    size += n;
  } else if (form == Form::kPair) {
    if (left - size < 4) return false;
    record->extra = at + size;
    size += 4;
  }
  record->size = static_cast<uint32_t>(size);
  return true;
}

}  // namespace

void put_value_record(std::vector<uint8_t>& out, uint8_t code, int32_t value) {
  uint8_t record[kValueRecordSize];
  encode_value_record(record, code, value);
  out.insert(out.end(), record, record + kValueRecordSize);
}

void put_counted_record(std::vector<uint8_t>& out, uint8_t code, const void* data, uint32_t length) {
  put_value_record(out, code, static_cast<int32_t>(length));
  const auto* bytes = static_cast<const uint8_t*>(data);
  // With length 0 `data` is not touched and may be null.
  if (length > 0) out.insert(out.end(), bytes, bytes + length);
}

// The code alone sets how many bytes are read, so `data` must hold a full block: code 40 reads 6
// bytes and appends 2 + 6 + 1 = 9.
void put_block_record(std::vector<uint8_t>& out, uint8_t code, const void* data) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.push_back(kEsc);
  out.push_back(code);
  out.insert(out.end(), bytes, bytes + fixed_block_size(code));
  out.push_back(kDel);
}

// Used for writing and decoding alike: a code added here also changes form in code_forms, where a
// nonzero size marks a block record.
uint32_t fixed_block_size(uint8_t code) {
  switch (code) {
    case 33: return 20;
    case 34: case 101: case 110: return 64;
    case 35: return 88;
    case 40: return 6;
    case 41: return 12;
    case 68: return 13;
    case 107: return 16;
    case 111: return 192;
    default: return 0;
  }
}

bool counted_code(uint8_t code) {
  switch (code) {
    case 7: case 31: case 91: case 92: case 99: case 108: case 112: case 113: return true;
    default: return false;
  }
}

namespace {

// Must stay above `kPlainValueCodes`, which is filled from it: objects of one source file are
// initialised in the order they are defined. Read too early, the table would be all zero, which is
// Form::kValue, and every code would pass as a plain value record.
const std::array<Form, 256> kForms = code_forms();

std::array<bool, 256> plain_value_codes() {
  std::array<bool, 256> plain{};
  for (unsigned code = 0; code < 256; ++code) plain[code] = kForms[code] == Form::kValue;
  return plain;
}

// The records of the forms other than the value records.
[[gnu::noinline]] bool decode_other_record(const uint8_t* at, size_t left, Form form, StreamRecord* record) {
  const uint8_t code = record->code;
  // The end record is only ESC and the code, without a DEL.
  if (form == Form::kEnd) {
    record->size = 2;
    return true;
  }
  const size_t body = left - 2;
  const uint8_t* p = at + 2;
  size_t size = 0;
  if (form == Form::kBlock) {
    const uint32_t block = fixed_block_size(code);
    // The extra byte is the closing DEL.
    if (body < block + 1u) return false;
    record->data = p;
    record->length = block;
    size = 2 + block + 1;
  } else if (form == Form::kIdentification) {
    if (body < 3) return false;
    const uint32_t n = read_le16(p);
    // The third byte after the code has to be 0. With n = 10 the record takes 2 + 3 + 10 + 1 = 16
    // bytes.
    if (p[2] != 0 || body - 3 < n + 1u) return false;
    record->data = p + 3;
    record->length = n;
    size = 2 + 3 + n + 1;
  } else {
    // Only headed records get this far, and code_forms gives that form only to codes in `kHeaded`,
    // so the search always finds one.
    const Head& head = *std::find_if(std::begin(kHeaded), std::end(kHeaded), [&](const Head& h) { return h.code == code; });
    if (body < head.size) return false;
    const uint32_t n = read_le16(p + head.length_at);
    if (body - head.size < n + 1u) return false;
    record->data = p;
    // The data handed out begin with the head itself: code 66 with n = 5 gives a length of 17 and
    // a size of 20.
    record->length = head.size + n;
    size = 2 + head.size + n + 1;
  }
  // Each branch above has made sure that `size` bytes are there, so the last one can be read.
  if (at[size - 1] != kDel) return false;
  record->size = static_cast<uint32_t>(size);
  return true;
}

}  // namespace

const std::array<bool, 256> kPlainValueCodes = plain_value_codes();

// The record is cleared first but filled as decoding goes on, so after a false result its fields
// may be partly set and should not be used.
bool decode_record(const uint8_t* at, size_t left, StreamRecord* record) {
  *record = StreamRecord{};
  if (left < 2 || at[0] != kEsc) return false;
  record->code = at[1];
  const Form form = kForms[at[1]];
  if (form == Form::kValue || form == Form::kCounted || form == Form::kPair)
    return decode_value_record(at, left, form, record);
  return decode_other_record(at, left, form, record);
}

}  // namespace formengine
