// The conversion move with the caller's kinds, shapes and bytes: a status
// every time, a target left as it was after a refused move, and the same
// outcome by the rules alone.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "objects/automation/conversion/conversion_move.h"
#include "objects/automation/conversion/fast_moves.h"

namespace {

size_t storage_size(uint32_t kind, uint32_t digits) {
  switch (kind) {
    case automation::kInteger16: return 2;
    case automation::kInteger32: return 4;
    case automation::kPackedSigned:
    case automation::kPackedUnsigned: return digits / 2 + 1;
    case automation::kBinarySigned:
    case automation::kBinaryUnsigned: return digits <= 4 ? 2 : digits <= 9 ? 4 : 8;
    default: return digits;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  uint32_t source_kind = data[0] % 10, target_kind = data[1] % 10;
  uint32_t source_digits = data[2] % 21, target_digits = data[4] % 21;
  auto source_scale = static_cast<int16_t>(static_cast<int8_t>(data[3]) % 20);
  auto target_scale = static_cast<int16_t>(static_cast<int8_t>(data[5]) % 20);
  data += 6;
  size -= 6;
  if (source_kind == automation::kText) source_digits = static_cast<uint32_t>(size);
  if (target_kind == automation::kText) target_digits = 64;
  std::vector<uint8_t> source(storage_size(source_kind, source_digits) + 1, 0);
  std::memcpy(source.data(), data, std::min(size, source.size() - 1));
  std::vector<uint8_t> target(storage_size(target_kind, target_digits) + 1, 0xEE);
  if (target_kind == automation::kText) std::fill(target.begin(), target.end(), 0);
  const std::vector<uint8_t> before = target;
  automation::CONVERSION_OPERAND from{source_kind, source_digits, source_scale, source.data()};
  automation::CONVERSION_OPERAND to{target_kind, target_digits, target_scale, target.data()};
  int16_t status = automation::convert_move(&from, &to);
  if (status != 0 && target != before) std::abort();
  if (target.back() != before.back()) std::abort();  // nothing written past the item
  // The moves done in machine words give what the moves by the rules give.
  std::vector<uint8_t> ruled = before;
  automation::CONVERSION_OPERAND ruled_to{target_kind, target_digits, target_scale, ruled.data()};
  if (automation::convert_move_by_rules(&from, &ruled_to) != status || ruled != target) std::abort();
  return 0;
}
