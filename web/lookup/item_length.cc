#include "web/lookup/item_length.h"

#include <cstring>

#include "web/frame/internal_access.h"
#include "web/services/messages.h"

namespace websub {
namespace {

bool is_fill(uint8_t byte) { return byte == ' ' || byte == 0; }

int32_t trimmed_bytes(const uint8_t* data, int32_t size, char kind) {
  if (size == 1) return is_fill(data[0]) ? 0 : 1;
  int32_t length = size;
  // Blanks and zero bytes 32 and then 8 at a time first (a long field is
  // mostly fill): bytes that are each X'20' or X'00' OR to such bytes only.
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  while (length >= 32) {
    uint64_t words[4];
    std::memcpy(words, data + length - 32, sizeof words);
    if ((words[0] | words[1] | words[2] | words[3] | kBlanks) != kBlanks) break;
    length -= 32;
  }
  while (length >= 8) {
    uint64_t word;
    std::memcpy(&word, data + length - 8, sizeof word);
    if ((word | kBlanks) != kBlanks) break;
    length -= 8;
  }
  while (length > 0) {
    uint8_t last = data[length - 1];
    if (is_fill(last)) {
      --length;
    } else if (length >= 2 && ((kind == '2' && last == 0xA1 && data[length - 2] == 0xA1) ||
                               (kind == '3' && last == 0x40 && data[length - 2] == 0x81))) {
      length -= 2;
    } else {
      break;
    }
  }
  return length;
}

int32_t trimmed_units(WBSUB_WORK_AREA* work, const uint8_t* data, int32_t size) {
  const WBSUB_INTERNAL_AREA* area = usable_area(work);
  const uint16_t space = area ? area->national_space : 0x3000;
  int32_t units = size / 2;
  while (units > 1 && uint16_t(data[units * 2 - 2] | data[units * 2 - 1] << 8) == space) --units;
  if (units == 1) {
    uint16_t first = uint16_t(data[0] | data[1] << 8);
    if (first == space || first == 0) units = 0;
  }
  return units * 2;
}

}  // namespace

int32_t WBSUB_ITEM_LENGTH(WBSUB_WORK_AREA* work, const char* data, int32_t size, int32_t given, char kind,
                          int32_t negative_code, int32_t too_long_code) {
  if (given > 0) {
    if (given <= size) return given;
    report_code(work, too_long_code);
    return size;
  }
  if (given < 0) report_code(work, negative_code);
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  return kind == '7' ? trimmed_units(work, bytes, size) : trimmed_bytes(bytes, size, kind);
}

}  // namespace websub
