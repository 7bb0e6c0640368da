// Building and scanning FmMessage buffers (layout in filekeeper.h).
//
// One message is current per process; callers hold the file manager's mutex
// from the first Init* call until they read the last value. The parameter
// index holds one entry per id; an entry belongs to the current message only
// when its stamp equals the current stamp, so starting a message forgets the
// previous one without clearing anything.
#include <cstring>
#include <type_traits>
#include <vector>

#include "files/manager/byte_order.h"
#include "files/manager/filekeeper.h"
#include "files/manager/requests/message_internal.h"

namespace filekeeper {
namespace {

constexpr uint32_t kMaxBuiltValue = 65534;

struct ParmEntry {
  uint8_t* value;     // value bytes in the current buffer
  uint32_t number;    // numeric value
  uint16_t length;    // value length
  uint8_t width;      // width of the parameter's length field: 1, 3 or 7
  uint16_t stamp;
};

struct MessageState {
  uint8_t* buffer = nullptr;
  uint32_t capacity = 0;
  uint32_t total = 0;        // bytes of parameters
  uint8_t total_width = 0;   // width of the total-length field
  uint32_t count = 0;        // parameters in the message
  uint8_t type = 0;
  bool well_formed = true;   // the last scan found every parameter inside the buffer
  FmResultCode status = 0;
  uint16_t stamp = 0;
  ParmEntry index[kFmParmIdCount] = {};
};

MessageState state;
static_assert(std::is_trivially_copyable_v<MessageState>, "the state is kept aside as bytes");

void advance_stamp() {
  if (++state.stamp == 0) {
    std::memset(state.index, 0, sizeof state.index);
    state.stamp = 1;
  }
}

inline uint8_t width_for(uint32_t value) { return value < 255 ? 1 : value < 65535 ? 3 : 7; }

inline void write_length(uint8_t* at, uint8_t width, uint32_t value) {
  if (width == 1) {
    at[0] = static_cast<uint8_t>(value);
  } else if (width == 3) {
    at[0] = 0xFF;
    at[1] = static_cast<uint8_t>(value);
    at[2] = static_cast<uint8_t>(value >> 8);
  } else {
    at[0] = at[1] = at[2] = 0xFF;
    for (int i = 0; i < 4; ++i) at[3 + i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

// The first four bytes (fewer when shorter) of a value, least significant
// first.
inline uint32_t numeric_value(const uint8_t* value, uint32_t length) {
  switch (length) {
    case 0:
      return 0;
    case 1:
      return value[0];
    case 2:
      return value[0] | static_cast<uint32_t>(value[1]) << 8;
    case 3:
      return value[0] | static_cast<uint32_t>(value[1]) << 8 | static_cast<uint32_t>(value[2]) << 16;
    default:
      return value[0] | static_cast<uint32_t>(value[1]) << 8 | static_cast<uint32_t>(value[2]) << 16 |
             static_cast<uint32_t>(value[3]) << 24;
  }
}

bool present(uint8_t id) {
  return id < kFmParmIdCount && state.index[id].stamp == state.stamp && state.stamp != 0;
}

uint8_t* message_end() { return state.buffer + 1 + state.total_width + state.total; }

// Opens (delta > 0) or closes (delta < 0) a gap at `at`, moving the rest of
// the message and the index addresses of the parameters behind it. A value
// lies behind `at` only when it starts after it: `at` is always the end of a
// value or the start of an id or length field, never a value's first byte.
void shift_tail(uint8_t* at, int64_t delta) {
  uint8_t* end = message_end();
  std::memmove(at + delta, at, static_cast<size_t>(end - at));
  for (auto& entry : state.index) {
    if (entry.stamp == state.stamp && entry.value > at) entry.value += delta;
  }
}

// Rewrites the total-length field for `new_total`, widening it when needed.
inline void set_total(uint32_t new_total) {
  uint8_t width = width_for(new_total);
  if (width > state.total_width) {
    shift_tail(state.buffer + 1 + state.total_width, width - state.total_width);
    state.total_width = width;
  }
  state.total = new_total;
  write_length(state.buffer + 1, state.total_width, new_total);
}

// Bytes the whole message needs once its parameters take `new_total` bytes.
inline uint64_t message_size_for(uint32_t new_total) {
  uint8_t width = width_for(new_total);
  if (width < state.total_width) width = state.total_width;
  return 1ull + width + new_total;
}

void start_build(uint8_t type) {
  advance_stamp();
  state.total = 0;
  state.total_width = 3;
  state.count = 0;
  state.type = type;
  state.well_formed = true;
  state.buffer[0] = type;
  write_length(state.buffer + 1, 3, 0);
  state.status = kFmOk;
}

// Reads a length field without passing `limit`; false when it would.
inline bool read_length(const uint8_t*& cursor, const uint8_t* limit, uint32_t& value, uint8_t& width) {
  if (limit - cursor < 1) return false;
  if (cursor[0] != 0xFF) {
    value = cursor[0];
    width = 1;
  } else if (limit - cursor < 3) {
    return false;
  } else if (uint32_t short_value = cursor[1] | (cursor[2] << 8); short_value != 0xFFFF) {
    value = short_value;
    width = 3;
  } else if (limit - cursor < 7) {
    return false;
  } else {
    value = numeric_value(cursor + 3, 4);
    width = 7;
  }
  cursor += width;
  return true;
}

}  // namespace

FmResultCode message_status() { return state.status; }
bool message_well_formed() { return state.well_formed; }
uint8_t* message_buffer() { return state.buffer; }
uint32_t message_capacity() { return state.capacity; }

uint32_t message_size(const uint8_t* buffer, uint32_t capacity) {
  if (buffer == nullptr || capacity < 2) return 0;
  const uint8_t* cursor = buffer + 1;
  uint32_t total = 0;
  uint8_t width = 0;
  if (!read_length(cursor, buffer + capacity, total, width)) return 0;
  uint64_t size = 1ull + width + total;
  return size > capacity ? 0 : static_cast<uint32_t>(size);
}

bool peek_parameter(const uint8_t* buffer, uint32_t capacity, uint8_t id, uint32_t* number) {
  uint32_t size = message_size(buffer, capacity);
  if (size == 0) return false;
  const uint8_t* cursor = buffer + 1;
  uint32_t total = 0;
  uint8_t width = 0;
  read_length(cursor, buffer + size, total, width);
  const uint8_t* end = buffer + size;
  bool found = false;
  while (cursor < end) {
    uint8_t parameter = *cursor++;
    uint32_t length = 0;
    if (!read_length(cursor, end, length, width) || length > static_cast<uint64_t>(end - cursor)) return false;
    if (parameter == id) {
      found = true;  // a later parameter with the same id replaces an earlier one
      if (number != nullptr) *number = numeric_value(cursor, length);
    }
    cursor += length;
  }
  return found;
}

uint32_t code_length(FmResultCode code) {
  if ((code & 0xFF) != kFmPermanentClass) return (code & 0xFF00) != 0 ? 2 : 1;
  return (code & 0xFF000000) != 0 ? 4 : 3;
}

FmResultCode code_as_answered(FmResultCode code) {
  uint32_t length = code_length(code);
  return length == 4 ? code : code & ((1u << (8 * length)) - 1);
}

void answer(FmResultCode result, FmResultCode information) {
  InitRespMsgBuild();
  BldErrOrInfoParm(kParmResult, result);
  if (information != 0) BldErrOrInfoParm(kParmInformation, information);
}

std::vector<uint8_t> save_message_state() {
  std::vector<uint8_t> bytes(sizeof state);
  std::memcpy(bytes.data(), &state, sizeof state);
  return bytes;
}

void restore_message_state(const std::vector<uint8_t>& bytes) {
  if (bytes.size() == sizeof state) std::memcpy(&state, bytes.data(), sizeof state);
}

}  // namespace filekeeper

using namespace filekeeper;

void InitReqMsgBuild(uint8_t* buffer, uint32_t capacity) {
  if (buffer == nullptr || capacity < 6) {
    state.status = kFmMessageTooLong;
    return;
  }
  state.buffer = buffer;
  state.capacity = capacity;
  start_build(kFmRequest);
}

void InitRespMsgBuild() {
  if (state.buffer == nullptr || state.capacity <= 6) {
    state.status = kFmMessageTooLong;
    return;
  }
  start_build(kFmResponse);
}

bool InitMsgScan(uint8_t* buffer, uint8_t expected_type, uint32_t capacity) {
  state.buffer = buffer;
  state.capacity = capacity;
  advance_stamp();
  state.count = 0;
  state.total = 0;
  state.total_width = 0;
  state.status = kFmOk;
  state.well_formed = false;
  if (buffer == nullptr || capacity < 2) return false;
  state.type = buffer[0];
  // Every length is checked against the buffer before it is used, so a
  // damaged or hostile message can never make the scanner read past it.
  const uint8_t* limit = buffer + capacity;
  const uint8_t* cursor = buffer + 1;
  uint32_t total = 0;
  uint8_t width = 0;
  if (!read_length(cursor, limit, total, width)) return state.type == expected_type;
  state.total_width = width;
  if (total > static_cast<uint64_t>(limit - cursor)) return state.type == expected_type;
  state.total = total;
  const uint8_t* end = cursor + total;
  while (cursor < end) {
    uint8_t id = *cursor++;
    uint32_t length = 0;
    if (!read_length(cursor, end, length, width) || length > static_cast<uint64_t>(end - cursor)) {
      return state.type == expected_type;
    }
    if (id < kFmParmIdCount && length <= 0xFFFF) {
      ParmEntry& entry = state.index[id];
      entry.value = const_cast<uint8_t*>(cursor);
      entry.length = static_cast<uint16_t>(length);
      entry.width = width;
      entry.number = numeric_value(cursor, length);
      entry.stamp = state.stamp;
      ++state.count;
    }
    cursor += length;
  }
  state.well_formed = true;
  return state.type == expected_type;
}

uint32_t FetMsgLen(uint8_t** cursor, uint32_t* width) {
  // The caller vouches for the field; a length field is at most 7 bytes.
  const uint8_t* at = *cursor;
  uint32_t value = 0;
  uint8_t field_width = 1;
  read_length(at, at + 7, value, field_width);
  *cursor += field_width;
  if (width != nullptr) *width = field_width;
  return value;
}

uint8_t* BldParmOvhd(uint8_t id, uint32_t value_length) {
  if (value_length > kMaxBuiltValue || id >= kFmParmIdCount || state.buffer == nullptr) {
    return nullptr;
  }
  uint8_t width = width_for(value_length);
  uint32_t new_total = state.total + 1 + width + value_length;
  if (message_size_for(new_total) > state.capacity) {
    state.status = kFmMessageTooLong;
    return nullptr;
  }
  uint32_t old_total = state.total;
  set_total(new_total);
  uint8_t* at = state.buffer + 1 + state.total_width + old_total;
  at[0] = id;
  write_length(at + 1, width, value_length);
  ParmEntry& entry = state.index[id];
  entry.value = at + 1 + width;
  entry.length = static_cast<uint16_t>(value_length);
  entry.width = width;
  entry.number = 0;
  entry.stamp = state.stamp;
  ++state.count;
  return entry.value;
}

bool BldStrParm(uint8_t id, uint32_t length, const void* source) {
  uint8_t* value = BldParmOvhd(id, length);
  if (value == nullptr) return false;
  copy_short(value, static_cast<const uint8_t*>(source), length);
  state.index[id].number = numeric_value(value, length);
  return true;
}

bool BldFlagParm(uint8_t id, uint32_t length, const void* source) {
  return BldStrParm(id, length, source);
}

bool BldNumParm(uint8_t id, uint32_t number) {
  uint32_t length = number < 255 ? 1 : number < 65535 ? 2 : 4;
  uint8_t* value = BldParmOvhd(id, length);
  if (value == nullptr) return false;
  for (uint32_t i = 0; i < length; ++i) value[i] = static_cast<uint8_t>(number >> (8 * i));
  state.index[id].number = number;
  return true;
}

bool BldErrOrInfoParm(uint8_t id, FmResultCode code) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(code >> (8 * i));
  return BldStrParm(id, filekeeper::code_length(code), bytes);
}

bool AppStrParm(uint8_t id, uint32_t count, const void* source) {
  if (!present(id)) return false;
  ParmEntry& entry = state.index[id];
  uint64_t new_length = static_cast<uint64_t>(entry.length) + count;
  uint8_t new_width = width_for(static_cast<uint32_t>(new_length));
  if (new_width < entry.width) new_width = entry.width;
  uint64_t new_total = state.total + count + (new_width - entry.width);
  if (new_length > 0xFFFF || new_total > 0xFFFFFFFFull ||
      message_size_for(static_cast<uint32_t>(new_total)) > state.capacity) {
    state.status = kFmMessageTooLong;
    return false;
  }
  uint32_t old_length = entry.length;
  shift_tail(entry.value + old_length, count);
  state.total += count;
  if (count != 0) std::memcpy(entry.value + old_length, source, count);
  entry.length = static_cast<uint16_t>(new_length);
  if (old_length < 4) entry.number = numeric_value(entry.value, entry.length);
  if (new_width > entry.width) {
    uint8_t grow = new_width - entry.width;
    shift_tail(entry.value - entry.width, grow);  // moves this entry's value too
    entry.width = new_width;
    state.total += grow;
  }
  write_length(entry.value - entry.width, entry.width, entry.length);
  set_total(state.total);
  return true;
}

bool TruncStrParm(uint8_t id, uint32_t count) {
  if (!present(id)) return false;
  ParmEntry& entry = state.index[id];
  if (count >= entry.length) return false;
  entry.length = static_cast<uint16_t>(entry.length - count);
  write_length(entry.value - entry.width, entry.width, entry.length);
  shift_tail(entry.value + entry.length + count, -static_cast<int64_t>(count));
  state.total -= count;
  write_length(state.buffer + 1, state.total_width, state.total);
  if (entry.length < 4) entry.number = numeric_value(entry.value, entry.length);
  return true;
}

bool DelStrParm(uint8_t id) {
  if (!present(id)) return false;
  ParmEntry& entry = state.index[id];
  uint32_t size = 1 + entry.width + entry.length;
  uint8_t* start = entry.value - entry.width - 1;
  entry.stamp = 0;
  shift_tail(start + size, -static_cast<int64_t>(size));
  state.total -= size;
  write_length(state.buffer + 1, state.total_width, state.total);
  --state.count;
  return true;
}

bool ScanParmType(uint8_t id, uint32_t* length, uint8_t** value, uint32_t* number) {
  if (!present(id)) return false;
  const ParmEntry& entry = state.index[id];
  if (length != nullptr) *length = entry.length;
  if (value != nullptr) *value = entry.value;
  if (number != nullptr) *number = entry.number;
  return true;
}

bool ScanErrOrInfoCode(uint8_t id, FmResultCode* code) {
  if (!present(id)) return false;
  const ParmEntry& entry = state.index[id];
  uint32_t n = entry.length < 4 ? entry.length : 4;
  if (code != nullptr) *code = numeric_value(entry.value, n);
  return true;
}
