// DelShiftCode: the shift codes that frame double-byte runs in converted
// YMK text removed, for binary records that hold double-byte fields bare.
#include "files/tools/filetools.h"

int32_t DelShiftCode(char* buffer, int32_t length) {
  constexpr char kShiftOut = 0x28;
  constexpr char kShiftIn = 0x29;
  if (buffer == nullptr || length <= 0) return 0;
  int32_t kept = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (buffer[i] != kShiftOut && buffer[i] != kShiftIn) buffer[kept++] = buffer[i];
  }
  return kept;
}
