// The descriptor block of a P overlay's body: its length and the
// record-form code, read only from the bytes held.
#include "forms/overlay/overlay.h"
#include "forms/overlay/core/big_endian.h"

namespace backdrop {
namespace {

constexpr uint16_t kPlainDescriptorLength = 32;  // N4 of a block with the code at bytes 34-35
constexpr uint32_t kSubRecordOffset = 18;
constexpr uint16_t kSkippedSubRecord = 0xF402;
constexpr uint32_t kSkippedSubRecordLength = 72;
constexpr uint16_t kFormSubRecord = 0xF403;

// The record-form code; -1 when the block does not hold what it points at.
int32_t record_form_code(const uint8_t* block, uint64_t held, uint16_t n4) {
  if (n4 == kPlainDescriptorLength) return held >= 36 ? be16(block + 34) : -1;
  uint64_t sub = kSubRecordOffset;
  if (held < sub + 2) return -1;
  if (be16(block + sub) == kSkippedSubRecord) sub += kSkippedSubRecordLength;
  if (held < sub + 2 || be16(block + sub) != kFormSubRecord) return 1;
  return held >= sub + 6 ? be16(block + sub + 4) : -1;
}

}  // namespace
}  // namespace backdrop

BACKDROP_API int32_t fodescriptorblock(const uint8_t* block, uint32_t held, OverlayDescriptorBlock* decoded) {
  if (block == nullptr || decoded == nullptr) return kOverlayBadArgument;
  if (held < 4) return kOverlayBroken;
  uint16_t n4 = backdrop::be16(block + 2);
  int32_t code = backdrop::record_form_code(block, held, n4);
  if (code < 0) return kOverlayBroken;
  decoded->length = uint32_t{n4} + 4;
  decoded->formCode = static_cast<uint16_t>(code);
  decoded->recordForm = static_cast<int16_t>(code == 1 ? 1 : (code & 0x80) ? 3 : 2);
  return kOverlayOk;
}
