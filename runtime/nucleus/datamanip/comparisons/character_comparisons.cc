// Relation conditions the generated code does not compare inline: an item
// against a repeated literal by byte value (QTR2ALIT), two operands by the
// program collating sequence (QTR2PCSC), and the space-equivalent
// comparisons of Shift-JIS and Unicode programs (QTR2SPCN).
#include "runtime/nucleus/datamanip/code_sets/code_set.h"
#include "runtime/nucleus/datamanip/comparisons/padded_comparison.h"

namespace datamanip {
namespace {

constexpr uint32_t kSingleByteSpace = 0x20;
constexpr uint32_t kSpacePair = 0x2020;      // a full-width space counts as two spaces
constexpr uint16_t kIdeographicSpace = 0x3000;

// Shift-JIS bytes, with the double-byte space 0x81 0x40 read as two 0x20
// bytes. A byte is a lead byte only at a character boundary.
class ShiftJisUnits {
 public:
  ShiftJisUnits(const uint8_t* data, int32_t length) : data_(data), size_(length > 0 ? length : 0) {}
  int64_t size() const { return size_; }
  void restart() { at_ = 0; trail_ = false; }
  uint32_t next() {
    const uint8_t byte = data_[at_];
    if (trail_) {
      trail_ = false;
      return data_[at_++ - 1] == 0x81 && byte == 0x40 ? kSingleByteSpace : byte;
    }
    if (is_lead(byte) && at_ + 1 < size_) {
      trail_ = true;
      ++at_;
      return byte == 0x81 && data_[at_] == 0x40 ? kSingleByteSpace : byte;
    }
    ++at_;
    return byte;
  }

 private:
  static bool is_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
  const uint8_t* data_;
  int64_t size_;
  int64_t at_ = 0;
  bool trail_ = false;
};

// UTF-16 code units in the program's byte order, U+3000 read as 0x2020.
class NationalUnits {
 public:
  NationalUnits(const uint8_t* data, int32_t length, bool big_endian)
      : data_(data), size_(length > 0 ? length / 2 : 0), big_endian_(big_endian) {}
  int64_t size() const { return size_; }
  void restart() { at_ = 0; }
  uint32_t next() {
    const uint8_t* p = data_ + 2 * at_++;
    const uint16_t unit = big_endian_ ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
    return unit == kIdeographicSpace ? kSpacePair : unit;
  }

 private:
  const uint8_t* data_;
  int64_t size_;
  bool big_endian_;
  int64_t at_ = 0;
};

uint32_t by_value(uint32_t unit) { return unit; }

struct Weights {
  const uint8_t* table;  // null: byte values
  uint32_t operator()(uint32_t byte) const { return table ? table[byte & 0xFF] : byte; }
};

}  // namespace
}  // namespace datamanip

using namespace datamanip;

DATAMANIP_API int32_t QTR2ALIT(const PROGRAM_CONTROL_AREA*, const LITERAL_COMPARISON* block) {
  const uint32_t length = block->operand_length;
  // Without a literal there is nothing to compare against.
  if (length == 0 || block->literal_length <= 0) return kCompareEqual;
  const uint32_t period = static_cast<uint32_t>(block->literal_length);
  for (uint32_t i = 0, j = 0; i < length; ++i, ++j) {
    if (j == period) j = 0;
    const uint8_t a = block->operand[i], b = block->literal[j];
    if (a != b) return a < b ? kCompareLower : kCompareHigher;
  }
  return kCompareEqual;
}

DATAMANIP_API int32_t QTR2PCSC(const PROGRAM_CONTROL_AREA* control, const CHARACTER_COMPARISON* block) {
  const CodeSet set = code_set_of(control);
  const uint8_t flags = block->flags & (COMPARE_FIGURATIVE | COMPARE_ALL_LITERAL);
  return compare_padded(ByteUnits(block->first, block->first_length),
                        ByteUnits(block->second, block->second_length), flags, set.space,
                        Weights{control ? control->collating_table : nullptr});
}

DATAMANIP_API int32_t QTR2SPCN(const PROGRAM_CONTROL_AREA* control, const CHARACTER_COMPARISON* block) {
  const CodeSet set = code_set_of(control);
  const uint8_t flags = block->flags;
  const uint8_t repeat = flags & (COMPARE_FIGURATIVE | COMPARE_ALL_LITERAL);
  const bool space_kind = (flags & COMPARE_SPACE_KIND) != 0;
  // The space-equivalent operands compare by value; the collating sequence
  // applies only to the plain kind.
  const Weights weights{(flags & COMPARE_COLLATING) && !space_kind && control ? control->collating_table : nullptr};
  if (set.program_code_set == CODE_SET_ANSI)
    return compare_padded(ShiftJisUnits(block->first, block->first_length),
                          ShiftJisUnits(block->second, block->second_length), repeat, kSingleByteSpace,
                          weights);
  if (set.program_code_set != CODE_SET_UNICODE) return kCompareEqual;
  if ((flags & COMPARE_SPACE_KIND) == COMPARE_SPACE_KIND)
    return compare_padded(NationalUnits(block->first, block->first_length, set.national_big_endian),
                          NationalUnits(block->second, block->second_length, set.national_big_endian),
                          repeat, kSpacePair, by_value);
  return compare_padded(ByteUnits(block->first, block->first_length),
                        ByteUnits(block->second, block->second_length), repeat, kSingleByteSpace, weights);
}
