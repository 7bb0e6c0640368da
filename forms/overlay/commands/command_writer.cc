// The command writer: every command is formatted in a small local buffer
// first and copied only when it fits whole.
#include "forms/overlay/commands/command_writer.h"

#include <cstring>

namespace backdrop::commands {
namespace {

constexpr uint32_t kMostParameters = 31;
// The longest command formatted at once: ESC Q, 31 parameters of at most
// 11 characters and their separators, "!" and the final byte.
constexpr uint32_t kLongestCommand = 2 + kMostParameters * 12 + 2;

void decimal(uint8_t* into, uint32_t& at, uint32_t value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) into[at++] = static_cast<uint8_t>(digits[--n]);
}

// ESC Q, `count` parameters each written by `parameter(into, at, i)`, "!"
// and the final byte.
template <class Parameter>
void write_esc_q(CommandWriter& w, uint32_t count, uint8_t final_byte, Parameter&& parameter) {
  uint8_t command[kLongestCommand];
  uint32_t at = 0;
  command[at++] = kEsc;
  command[at++] = 'Q';
  if (count > kMostParameters) count = kMostParameters;
  for (uint32_t i = 0; i < count; ++i) {
    if (i != 0) command[at++] = ';';
    parameter(command, at, i);
  }
  command[at++] = '!';
  command[at++] = final_byte;
  w.raw(command, at);
}

}  // namespace

bool CommandWriter::room(uint32_t count) {
  if (!ok_ || count > capacity_ - used_) {
    ok_ = false;
    return false;
  }
  return true;
}

void CommandWriter::raw(const uint8_t* bytes, uint32_t count) {
  if (!room(count)) return;
  if (count != 0) std::memcpy(start_ + used_, bytes, count);
  used_ += count;
}

void CommandWriter::raw(std::initializer_list<uint8_t> bytes) {
  raw(bytes.begin(), static_cast<uint32_t>(bytes.size()));
}

void CommandWriter::esc_q(const int32_t* parameters, uint32_t count, uint8_t final_byte) {
  write_esc_q(*this, count, final_byte, [&](uint8_t* into, uint32_t& at, uint32_t i) {
    int32_t p = parameters[i];
    if (p < 0) into[at++] = '-';
    decimal(into, at, p < 0 ? 0u - static_cast<uint32_t>(p) : static_cast<uint32_t>(p));
  });
}

void CommandWriter::esc_q_unsigned(std::initializer_list<int16_t> parameters, uint8_t final_byte) {
  const int16_t* values = parameters.begin();
  write_esc_q(*this, static_cast<uint32_t>(parameters.size()), final_byte,
              [&](uint8_t* into, uint32_t& at, uint32_t i) { decimal(into, at, static_cast<uint32_t>(int32_t{values[i]})); });
}

void CommandWriter::fs_pair(uint8_t command, int32_t first, int32_t second) {
  uint8_t bytes[2 + 2 * 10];
  uint32_t at = 0;
  bytes[at++] = kFs;
  bytes[at++] = command;
  const int32_t values[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    uint32_t start = at;
    decimal(bytes, at, static_cast<uint32_t>(values[i] < 0 ? 0 : values[i]));
    // Every digit but the last lowered by 0x10; the last raised by 0x30
    // (first of the pair) or 0x40 (second).
    for (uint32_t d = start; d + 1 < at; ++d) bytes[d] = static_cast<uint8_t>(bytes[d] - 0x10);
    bytes[at - 1] = static_cast<uint8_t>(bytes[at - 1] + (i == 0 ? 0x30 : 0x40));
  }
  raw(bytes, at);
}

}  // namespace backdrop::commands
