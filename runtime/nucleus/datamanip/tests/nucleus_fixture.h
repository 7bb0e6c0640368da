// Control areas and operands for the nucleus tests, built as compiled code
// would build them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/nucleus/datamanip/datamanip.h"

namespace nucleus_test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
inline std::string text(const uint8_t* data, size_t length) { return std::string(data, data + length); }
inline std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A control area of a program with the given code set.
struct Program {
  PCB pcb{};
  PROGRAM_CONTROL_AREA area{};
  explicit Program(uint8_t code_set = CODE_SET_ANSI, uint8_t national_flags = 0,
                   const uint8_t* collating = nullptr) {
    area.pcb = &pcb;
    area.code_set = code_set;
    area.national_flags = national_flags;
    area.collating_table = collating;
  }
  const PROGRAM_CONTROL_AREA* operator&() const { return &area; }
};

constexpr uint8_t kEbcdic = 8;
constexpr uint8_t kEbcdic24 = 24;
constexpr uint8_t kUnicode = CODE_SET_UNICODE;
constexpr uint8_t kShiftJis = CODE_SET_ANSI;

// A packed item of `bytes` bytes from a signed decimal text ("-12345"),
// right-aligned; the digits must fit.
inline Bytes packed(const std::string& value, int size) {
  Bytes out(size, 0);
  const bool negative = !value.empty() && value[0] == '-';
  std::string digits = value.substr(negative || (!value.empty() && value[0] == '+') ? 1 : 0);
  int n = 2 * size - 2;
  for (int i = static_cast<int>(digits.size()) - 1; i >= 0 && n >= 0; --i, --n) {
    const uint8_t d = static_cast<uint8_t>(digits[i] - '0');
    out[n / 2] |= static_cast<uint8_t>(n % 2 == 0 ? d << 4 : d);
  }
  out[size - 1] |= negative ? 0x0D : 0x0C;
  return out;
}

// The digits of a packed item (without leading zeros, "0" for zero) and its
// sign half-byte.
inline std::string packed_digits(const uint8_t* item, int size) {
  std::string digits;
  for (int n = 0; n < 2 * size - 1; ++n) {
    const int d = n % 2 == 0 ? item[n / 2] >> 4 : item[n / 2] & 0x0F;
    if (digits.empty() && d == 0) continue;
    digits += static_cast<char>('0' + d);
  }
  return digits.empty() ? "0" : digits;
}
inline int packed_sign(const uint8_t* item, int size) { return item[size - 1] & 0x0F; }

// "-123" for a packed item with a negative sign, "123" otherwise.
inline std::string packed_value(const uint8_t* item, int size) {
  const int sign = packed_sign(item, size);
  return (sign == 0xD || sign == 0xB ? "-" : "") + packed_digits(item, size);
}

}  // namespace nucleus_test
