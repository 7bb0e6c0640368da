// The table that turns a driver's internal result code (1-158) into the
// FILE STATUS, the condition it stands for and the message that reports it,
// one column for standard levels up to 2 and one for level 3 and above.
#pragma once

#include <cstdint>

namespace runcore {

enum class FileCondition : uint8_t { kError = 0, kSuccess = 0x20, kInvalidKey = 0x40, kAtEnd = 0x80 };

struct FileStatusEntry {
  char status[2];         // ASCII; the EBCDIC table has the same characters in EBCDIC
  FileCondition condition;
  uint16_t message;       // 0: no message
};

inline constexpr int kFirstResultCode = 1;
inline constexpr int kLastResultCode = 158;

// Null for a code outside 1-158.
const FileStatusEntry* file_status_entry(int result_code, bool higher_level);

// The status characters as an EBCDIC-type program stores them.
char ebcdic_status_character(char ascii);

}  // namespace runcore
