// SEARCH ALL comparisons of a key and its argument as strings of bytes:
// plain, through the collating weights, and the unsigned display forms that
// compare a signed zoned key on its digits alone. Both operands are read
// through views that pad, weigh and drop the sign as they go, so keys of any
// length compare without work buffers.
#include <algorithm>

#include "runtime/nucleus/datamanip/search/search_key_plan.h"

namespace datamanip {
namespace {

constexpr uint8_t kSingleSpace = 0x20;  // what a full-width space becomes, twice

bool is_national(uint8_t type) { return type == TYPE_NATIONAL || type == TYPE_NATIONAL_2; }

// One operand as the comparison sees it: its data bytes (pairs exchanged
// when asked, one sign byte given the digit zone), then padding pairs up to
// the compare length, each byte weighed when a table is given.
struct OperandView {
  const uint8_t* data = nullptr;
  int64_t length = 0;
  bool swap_pairs = false;
  int64_t zone_byte = -1;         // this byte keeps its digit and takes `digit_zone`
  uint8_t digit_zone = 0;
  uint8_t pad[2] = {};
  const uint8_t* weights = nullptr;

  uint8_t at(int64_t i) const {
    uint8_t b;
    if (i < length) {
      const int64_t j = swap_pairs && (i ^ 1) < length ? (i ^ 1) : i;
      b = data[j];
      if (j == zone_byte) b = uint8_t(digit_zone | (b & 0x0F));
    } else {
      b = pad[(i - length) & 1];
    }
    return weights ? weights[b] : b;
  }
};

// The full-width space of the code set, scanned one byte at a time: each
// one becomes two single-byte spaces. In Shift-JIS form a lead byte from
// 0xE0 up marks the next 0x81 as a trailing byte, not a space.
class SpaceEquivalent {
 public:
  SpaceEquivalent(const OperandView& view, int64_t last, bool unicode, uint8_t high, uint8_t low)
      : view_(view), last_(last), unicode_(unicode), high_(high), low_(low) {}

  uint8_t at(int64_t p) {
    const uint8_t b = view_.at(p);
    if (!unicode_ && b == high_ && lead_) {
      lead_ = false;
      return b;
    }
    if (b == high_ && !pending_ && p < last_ && view_.at(p + 1) == low_) {
      pending_ = true;
      return kSingleSpace;
    }
    if (b == low_ && pending_) {
      pending_ = false;
      return kSingleSpace;
    }
    if (!unicode_ && b >= 0xE0 && b <= 0xFC) lead_ = true;
    return b;
  }

 private:
  const OperandView& view_;
  int64_t last_;
  bool unicode_;
  uint8_t high_, low_;
  bool pending_ = false;
  bool lead_ = false;
};

struct NationalSpace {
  uint8_t pair[2];
};

// The national space that pads a national key: U+3000 (U+0020 by the
// national flags) in the byte order the compared bytes are in.
NationalSpace national_space(const CodeSet& set, bool big_endian) {
  const uint8_t* space = set.national_space;
  if (set.kind == CodeSetClass::unicode && big_endian != set.national_big_endian) return {{space[1], space[0]}};
  return {{space[0], space[1]}};
}

int32_t compare_views(const OperandView& key, const OperandView& argument, int64_t compare_length,
                      bool space_equivalence, const CodeSet& set, bool big_endian) {
  const bool unicode = set.kind == CodeSetClass::unicode;
  // U+3000 in the byte order of the compared bytes, or the pair 0x81 0x40.
  const uint8_t high = unicode ? (big_endian ? 0x30 : 0x00) : 0x81;
  const uint8_t low = unicode ? (big_endian ? 0x00 : 0x30) : 0x40;
  SpaceEquivalent key_bytes(key, compare_length - 1, unicode, high, low);
  SpaceEquivalent argument_bytes(argument, compare_length - 1, unicode, high, low);
  for (int64_t p = 0; p < compare_length; ++p) {
    const uint8_t a = space_equivalence ? key_bytes.at(p) : key.at(p);
    const uint8_t b = space_equivalence ? argument_bytes.at(p) : argument.at(p);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

}  // namespace

int32_t compare_character_key(const PROGRAM_CONTROL_AREA* control, const CodeSet& set, const KeyPlan& plan,
                              const uint8_t* occurrence) {
  const SEARCH_KEY& k = *plan.key;
  const bool digits_only =
      plan.method == KeyMethod::unsigned_display || plan.method == KeyMethod::weighted_unsigned_display;
  const bool weighted = plan.method == KeyMethod::weighted || plan.method == KeyMethod::weighted_unsigned_display;

  OperandView key, argument;
  key.data = occurrence + k.key_offset;
  key.length = std::max<int64_t>(k.key_length, 0);
  argument.data = k.argument;
  argument.length = std::max<int64_t>(k.argument_length, 0);

  bool big_endian = set.national_big_endian;
  const bool national_key = is_national(k.key_type);
  if (digits_only) {
    const ZonedShape shape = zoned_shape(plan.sign_form, static_cast<int32_t>(key.length));
    key.data += shape.first_digit;
    key.length = shape.digits;
    if (!shape.separate && key.length > 0) {
      key.zone_byte = shape.sign_byte;
      key.digit_zone = set.digit_zone;
    }
  } else if (plan.method == KeyMethod::plain && set.kind == CodeSetClass::unicode && !big_endian && national_key &&
             is_national(k.argument_type)) {
    // Little-endian code units compare by value once read big-endian.
    key.swap_pairs = argument.swap_pairs = true;
    big_endian = true;
  }

  // The shorter operand is padded with what the key would be padded with.
  NationalSpace pad{{set.space, set.space}};
  if (plan.method == KeyMethod::plain && national_key) pad = national_space(set, big_endian);
  std::copy(pad.pair, pad.pair + 2, key.pad);
  std::copy(pad.pair, pad.pair + 2, argument.pad);

  if (weighted) key.weights = argument.weights = control->collating_table;

  const int64_t compare_length = std::max(key.length, argument.length);
  return compare_views(key, argument, compare_length, (k.search_flags & SEARCH_FULL_WIDTH_SPACE) != 0, set,
                       big_endian);
}

}  // namespace datamanip
