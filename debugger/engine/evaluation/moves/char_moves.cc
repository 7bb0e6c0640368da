/*
 * Fills a field with one of five fill kinds and then lays the source over it, once or repeated,
 * from the left end or the right. cnv_move_chars runs fill_field before anything else, so whatever
 * the copies leave uncovered shows the fill. mov_national_space supplies the two-byte space for
 * the national fill and reports a class without one, which fill_field turns into an internal
 * error.
 */
#include "debugger/engine/evaluation/moves/char_moves.h"

#include <algorithm>
#include <cstring>

#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoNationalSpace = 15801;
constexpr uint16_t kBadFillKind = 15802;

void fill_field(uint8_t fill_kind, uint8_t* target, uint32_t length, uint16_t code_class, uint8_t half_width) {
  const char_forms& chars = mov_session_chars();
  switch (fill_kind) {
    case kFillNone: return;
    case kFillZeroBytes: std::memset(target, 0, length); return;
    case kFillSpaces: std::memset(target, chars.space, length); return;
    case kFillDigitZeros: std::memset(target, chars.zero, length); return;
    case kFillNational: {
      uint8_t space[2];
      if (!mov_national_space(code_class, half_width != 0, space)) svc_abort(kNoNationalSpace);
      // The pair is laid byte by byte, so an odd length ends in its first half alone: five bytes
      // of class 129 become 81 40 81 40 81.
      for (uint32_t at = 0; at < length; ++at) target[at] = space[at % 2];
      return;
    }
    default: svc_abort(kBadFillKind);
  }
}

}  // namespace

bool mov_national_space(uint16_t code_class, bool half_width, uint8_t space[2]) {
  auto set = [&](uint8_t first, uint8_t second) {
    space[0] = first;
    space[1] = second;
    return true;
  };
  switch (code_class) {
    case 129: return set(0x81, 0x40);
    case 130: return set(0xA1, 0xA1);
    case 131: return set(0x40, 0x40);
    // Half-width picks U+0020 and otherwise U+3000, low byte first here and high byte first for
    // class 134.
    case 132: case 133: return half_width ? set(0x20, 0x00) : set(0x00, 0x30);
    case 134: return half_width ? set(0x00, 0x20) : set(0x30, 0x00);
    default: return false;
  }
}

uint16_t cnv_move_chars(const uint8_t* source, uint32_t source_length, uint16_t repeat, uint8_t right,
                        uint8_t fill_kind, uint8_t* target, uint32_t target_length, msg_rec** slot,
                        uint16_t code_class, uint8_t half_width) {
  fill_field(fill_kind, target, target_length, code_class, half_width);
  if (source_length > target_length && mov_warn_truncated(slot) != kMoveDone) return kMoveShortage;
  // An empty source must leave here: a repeated copy of zero bytes would not advance, and the
  // loops below would not end.
  if (source_length == 0 || target_length == 0) return kMoveDone;
  if (right != 0) {
    // Copies end where the one after them began; each keeps the source's
    // last bytes when cut.
    uint32_t end = target_length;
    // ABC repeated into five bytes gives BCABC here, and ABCAB in the loop from the left.
    do {
      uint32_t count = std::min(source_length, end);
      std::memcpy(target + end - count, source + source_length - count, count);
      end -= count;
    } while (repeat != 0 && end > 0);
  } else {
    uint32_t at = 0;
    do {
      uint32_t count = std::min(source_length, target_length - at);
      std::memcpy(target + at, source, count);
      at += count;
    } while (repeat != 0 && at < target_length);
  }
  return kMoveDone;
}

}  // namespace debugengine
