/*
 * Formats into a local buffer that holds the longest result, five digits for 65535, plus its
 * terminator, then copies only the digits out if they fit.
 */
#include "debugger/engine/entries/records/number_format.h"

#include <cstdio>
#include <cstring>

namespace debugengine {

int svc_format_number(uint16_t number, uint16_t plain, uint16_t* length, char* destination) {
  char digits[8];
  int count = std::snprintf(digits, sizeof digits, plain != 0 ? "%u" : "%0u", unsigned{number});
  if (count < 0 || count > *length) return 0;
  std::memcpy(destination, digits, static_cast<size_t>(count));
  *length = static_cast<uint16_t>(count);
  return 1;
}

}  // namespace debugengine
