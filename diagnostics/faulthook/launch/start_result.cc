#include "diagnostics/faulthook/launch/start_result.h"

namespace faulthook {

void Detail::append(const char* part) {
  for (; part != nullptr && *part != '\0' && used + 1 < kDetailBytes; ++part) text[used++] = *part;
  text[used] = '\0';
}

void Detail::append_hex(uint32_t value) {
  char digits[9];
  int count = 0;
  do {
    digits[count++] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  char out[9];
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  out[count] = '\0';
  append(out);
}

void api_detail(Detail& detail, const char* prefix, const char* function, uint32_t code) {
  detail.clear();
  detail.append(prefix);
  detail.append("API=");
  detail.append(function);
  detail.append(", CODE=");
  detail.append_hex(code);
}

}  // namespace faulthook
