// Byte strings shifted by 0-7 bits, the high bit of a byte first: what bit
// items need to move their bits to the start of a value and back.
#include <cstring>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint32_t kBadShift = 15218;

}  // namespace

int nam_bits_left(const uint8_t* bytes, uint32_t length, uint32_t count, uint8_t* out) {
  if (count > 7) svc_abort(kBadShift);
  if (length == 0) return 0;
  std::memset(out, 0, length);
  const int lost = count != 0 && (bytes[0] >> (8 - count)) != 0;
  for (uint32_t i = 0; i < length; ++i) {
    const unsigned next = i + 1 < length && count != 0 ? bytes[i + 1] >> (8 - count) : 0;
    out[i] = static_cast<uint8_t>((unsigned{bytes[i]} << count | next) & 0xFF);
  }
  return lost;
}

int nam_bits_right(const uint8_t* bytes, uint32_t length, uint32_t count, uint8_t* out) {
  if (count > 7) svc_abort(kBadShift);
  if (length == 0) return 0;
  std::memset(out, 0, length);
  const int lost = count != 0 && (bytes[length - 1] & ((1u << count) - 1)) != 0;
  for (uint32_t i = 0; i < length; ++i) {
    const unsigned before = i > 0 && count != 0 ? (unsigned{bytes[i - 1]} << (8 - count)) & 0xFF : 0;
    out[i] = static_cast<uint8_t>(bytes[i] >> count | before);
  }
  return lost;
}

}  // namespace debugengine
