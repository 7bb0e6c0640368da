#include "debugger/relay/wire/wire_items.h"

#include <cstring>

#include "debugger/net/dbgnet.h"
#include "debugger/relay/dbgrelay.h"

namespace dbgrelay {

uint8_t* wire_reader::take(uint64_t length, uint32_t advance_code) {
  const uint64_t room = padded(length);
  if (position_ > size_ || room > size_ - position_) throw relay_failure{relay_code(advance_code)};
  uint8_t* at = body_ + position_;
  position_ += static_cast<uint32_t>(room);
  return at;
}

uint16_t wire_reader::slot16() {
  uint16_t value;
  std::memcpy(&value, take(8, kReadSlot16Advance), sizeof value);
  return value;
}

uint32_t wire_reader::slot32() {
  uint32_t value;
  std::memcpy(&value, take(8, kReadSlot32Advance), sizeof value);
  return value;
}

uint8_t* wire_reader::block(uint64_t length) { return take(length, kReadBlockAdvance); }

char* wire_reader::string() {
  const uint32_t length = slot32();
  // A text without its NUL would let the engine read past the body.
  if (length == 0) throw relay_failure{relay_code(kReadBlockAdvance)};
  char* text = reinterpret_cast<char*>(block(length));
  if (text[length - 1] != '\0') throw relay_failure{relay_code(kReadBlockAdvance)};
  return text;
}

void wire_writer::append(const void* bytes, uint64_t length, uint32_t code) {
  if (length > UINT32_MAX) throw relay_failure{-1};
  const int16_t result = Packet_Write(packet_, static_cast<uint32_t>(length), bytes);
  if (result == kNetNoMemory) throw relay_failure{-1};
  if (result != 0) throw relay_failure{relay_code(code)};
}

void wire_writer::pad(uint64_t length, uint32_t code) {
  static const uint8_t zeros[8] = {};
  if (padded(length) != length) append(zeros, padded(length) - length, code);
}

void wire_writer::slot16(uint16_t value) {
  uint8_t slot[8] = {};
  std::memcpy(slot, &value, sizeof value);
  append(slot, sizeof slot, kWriteSlot16Bytes);
}

void wire_writer::slot32(uint32_t value) {
  uint8_t slot[8] = {};
  std::memcpy(slot, &value, sizeof value);
  append(slot, sizeof slot, kWriteSlot32Bytes);
}

void wire_writer::block(const void* bytes, uint64_t length) {
  if (length == 0) return;
  append(bytes, length, kWriteBlockBytes);
  pad(length, kWriteBlockPadding);
}

void wire_writer::string(const char* text) {
  const uint64_t length = std::strlen(text) + 1;
  if (length > UINT32_MAX) throw relay_failure{-1};
  slot32(static_cast<uint32_t>(length));
  block(text, length);
}

}  // namespace dbgrelay
