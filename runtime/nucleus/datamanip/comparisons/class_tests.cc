// Class conditions on double-byte and national data: DBCS and KANJI
// (QTR2DBCS, QTR2KCLS), JAPANESE (QTR2JCLS) and the Unicode plane and
// repertoire tests (QTR2UCLS).
#include <cstring>

#include "runtime/nucleus/datamanip/code_sets/code_set.h"
#include "runtime/nucleus/datamanip/comparisons/national_repertoire.h"
#include "runtime/nucleus/datamanip/runtime_services.h"

namespace datamanip {
namespace {

constexpr int32_t kNotDoubleByte = 210;
constexpr int32_t kOddLength = 211;
constexpr int32_t kInternalError = 9999;

// Both ends belong to the range.
struct ByteRange {
  uint8_t first, last;
};

// Second bytes that make a kanji-class character, by first byte.
struct KanjiRow {
  uint8_t first_low, first_high;  // first bytes the row covers
  ByteRange seconds[6];
  // Unused entries of `seconds` are {0, 0} and would admit a second byte of 0x00, so the search
  // must stop at this count. The row for 0x88 uses one entry of six.
  int count;
};

// A first byte without a row, such as 0x85 or 0xEB, has no kanji-class characters. No first byte
// may appear in two rows, as in_rows looks only at the first that covers it.
constexpr KanjiRow kShiftJisKanji[] = {
    {0x81, 0x81, {{0x40, 0xAC}, {0xB8, 0xBF}, {0xC8, 0xCE}, {0xDA, 0xE8}, {0xF0, 0xF7}, {0xFC, 0xFC}}, 6},
    {0x82, 0x82, {{0x4F, 0x58}, {0x60, 0x79}, {0x81, 0x9A}, {0x9F, 0xF4}}, 4},
    {0x83, 0x83, {{0x40, 0x7E}, {0x80, 0x96}, {0x9F, 0xB6}, {0xBF, 0xD6}}, 4},
    {0x84, 0x84, {{0x40, 0x60}, {0x70, 0x7E}, {0x80, 0x91}}, 3},
    {0x88, 0x88, {{0x9F, 0xFC}}, 1},
    {0x89, 0x97, {{0x40, 0x7E}, {0x80, 0xFC}}, 2},
    {0x98, 0x98, {{0x40, 0x72}, {0x9F, 0xFC}}, 2},
    {0x99, 0x9F, {{0x40, 0x7E}, {0x80, 0xFC}}, 2},
    {0xE0, 0xE9, {{0x40, 0x7E}, {0x80, 0xFC}}, 2},
    {0xEA, 0xEA, {{0x40, 0x7E}, {0x80, 0xA2}}, 2},
};

// The first row admits the double-byte space 0x40 0x40 and nothing else.
constexpr KanjiRow kEbcdicKanji[] = {
    {0x40, 0x40, {{0x40, 0x40}}, 1},
    {0x77, 0x77, {{0xDE, 0xE7}, {0xEB, 0xF4}}, 2},
    {0xA1, 0xA1, {{0xA1, 0xFE}}, 1},
    {0xA2, 0xA2, {{0xA1, 0xAE}}, 1},
    {0xA3, 0xA3, {{0xB0, 0xB9}, {0xC1, 0xDA}, {0xE1, 0xFA}}, 3},
    {0xA4, 0xA4, {{0xA1, 0xF3}}, 1},
    {0xA5, 0xA5, {{0xA1, 0xF6}}, 1},
    {0xA6, 0xA6, {{0xA1, 0xB8}, {0xC1, 0xD8}}, 2},
    {0xA7, 0xA7, {{0xA1, 0xC1}, {0xD1, 0xF1}}, 2},
    {0xB0, 0xCE, {{0xA1, 0xFE}}, 1},
    {0xCF, 0xCF, {{0xA1, 0xD3}}, 1},
    {0xD0, 0xF3, {{0xA1, 0xFE}}, 1},
};

template <size_t N>
bool in_rows(const KanjiRow (&rows)[N], uint8_t first, uint8_t second) {
  for (const KanjiRow& row : rows) {
    if (first < row.first_low || first > row.first_high) continue;
    for (int i = 0; i < row.count; ++i)
      if (second >= row.seconds[i].first && second <= row.seconds[i].last) return true;
    // The covering row decides alone. For 0x98 0x73 the row 0x98 admits 0x40-0x72 and 0x9F-0xFC,
    // so the answer is false without a look at later rows.
    return false;
  }
  return false;
}

// The gap 0xA0-0xDF holds the single-byte half-width katakana, which QTR2JCLS steps over one byte
// at a time.
bool shift_jis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Outside EBCDIC, Unicode programs included, the first byte alone decides: 0x81 0x00 passes. In
// EBCDIC both bytes count, and 0x40 is valid only when paired with itself.
bool double_byte_character(const CodeSet& set, uint8_t first, uint8_t second) {
  if (set.ebcdic()) return (first == 0x40 && second == 0x40) || (first >= 0x41 && first <= 0xFE && second >= 0xA1 && second <= 0xFE);
  return shift_jis_lead(first);
}

bool kanji_character(const CodeSet& set, uint8_t first, uint8_t second) {
  return set.ebcdic() ? in_rows(kEbcdicKanji, first, second) : in_rows(kShiftJisKanji, first, second);
}

// The checks QTR2DBCS and QTR2KCLS share: a double-byte item of even
// length, every character passing `test`.
template <class Test>
int32_t every_double_byte_character(const PROGRAM_CONTROL_AREA* control, const CLASS_TEST* block, Test test) {
  // The mark is checked before the length, so an unmarked item of odd length ends with 210, not
  // 211. An empty marked item passes both checks and is true.
  if (!(block->flags & CLASS_DOUBLE_BYTE)) end_abnormally(control, kNotDoubleByte);
  if (block->length % 2 != 0) end_abnormally(control, kOddLength);
  const CodeSet set = code_set_of(control);
  for (int32_t i = 0; i + 1 < block->length; i += 2)
    if (!test(set, block->item[i], block->item[i + 1])) return kClassFalse;
  return kClassTrue;
}

// A Unicode item's code units, big-endian, in a work area of the run unit.
int32_t repertoire_test(const PROGRAM_CONTROL_AREA* control, const CodeSet& set, const UNICODE_CLASS_TEST* block) {
  const uint32_t length = block->length;
  // Answered before the work area, so an empty item never asks for one of size zero.
  if (length == 0) return kClassTrue;
  // Two bytes per item byte are enough for UTF-8, where no byte yields more than one UTF-16 unit:
  // three bytes give one unit, four give two. The product is formed in 64 bits because a length of
  // 0x80000000 would wrap to 0 in 32.
  const uint64_t size = uint64_t(length) * 2;
  // Passing this check also means that length is at most 0x7FFFFFFF, so the casts to int32_t below
  // keep its value.
  if (size > UINT32_MAX) end_abnormally(control, kInternalError);
  WorkArea area(control, kWorkAreaCleared, static_cast<uint32_t>(size));
  if (!area.obtained()) end_abnormally(control, kInternalError);
  uint8_t* units = area.data();
  uint32_t count;
  if (block->item_flags & UCLASS_NATIONAL) {
    // An odd last byte is not looked at.
    count = length / 2;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t a = block->item[2 * i], b = block->item[2 * i + 1];
      units[2 * i] = set.national_big_endian ? a : b;
      units[2 * i + 1] = set.national_big_endian ? b : a;
    }
  } else {
    auto* wide = reinterpret_cast<char16_t*>(units);
    // Goes in as the room in code units and comes back as the number written, which becomes
    // `count`.
    int32_t capacity = static_cast<int32_t>(length);
    if (utf8_to_utf16(control, block->item, static_cast<int32_t>(length), wide, &capacity) != 0) {
      area.give_back();  // before the run ends, as the end does not return
      end_abnormally(control, kInternalError);
    }
    count = static_cast<uint32_t>(capacity);
    for (uint32_t i = 0; i < count; ++i) {
      // `wide` and `units` are the same memory. The unit is read whole before its two bytes are
      // overwritten, and no step touches another unit's bytes, so the rewrite works in place:
      // 0x0041 becomes 00 41.
      const char16_t unit = wide[i];
      units[2 * i] = static_cast<uint8_t>(unit >> 8);
      units[2 * i + 1] = static_cast<uint8_t>(unit);
    }
  }
  for (uint32_t i = 0; i < count; ++i)
    if (!in_national_repertoire(uint16_t(units[2 * i] << 8 | units[2 * i + 1]))) return kClassFalse;
  return kClassTrue;
}

}  // namespace
}  // namespace datamanip

using namespace datamanip;

DATAMANIP_API int32_t QTR2DBCS(const PROGRAM_CONTROL_AREA* control, const CLASS_TEST* block) {
  return every_double_byte_character(control, block, double_byte_character);
}

DATAMANIP_API int32_t QTR2KCLS(const PROGRAM_CONTROL_AREA* control, const CLASS_TEST* block) {
  return every_double_byte_character(control, block, kanji_character);
}

// The control area is not consulted: the bytes are read as Shift-JIS whatever the program's code
// set. An unmarked item is simply false here, where QTR2DBCS would end the run.
DATAMANIP_API int32_t QTR2JCLS(const PROGRAM_CONTROL_AREA*, const CLASS_TEST* block) {
  if (!(block->flags & CLASS_DOUBLE_BYTE)) return kClassFalse;
  const bool spaces = (block->flags & CLASS_SPACES_ALLOWED) != 0;
  const uint32_t length = static_cast<uint32_t>(block->length);
  // For B1 93 FA the walk takes one byte, then two. The second byte of a pair is skipped
  // unexamined, so an ASCII value there does no harm.
  for (uint32_t i = 0; i < length;) {
    const uint8_t b = block->item[i];
    if (shift_jis_lead(b)) i += 2;  // a lead byte in the last position ends the walk
    else if ((b >= 0xA1 && b <= 0xDF) || (spaces && b == 0x20)) i += 1;
    else return kClassFalse;
  }
  return kClassTrue;
}

// The plane check comes first for either kind, so a surrogate or a four-byte sequence is false
// before the kind is looked at, and the repertoire test never sees one.
DATAMANIP_API int32_t QTR2UCLS(const PROGRAM_CONTROL_AREA* control, const UNICODE_CLASS_TEST* block) {
  const CodeSet set = code_set_of(control);
  if (set.kind != CodeSetClass::unicode) end_abnormally(control, kInternalError);
  const uint32_t length = block->length;
  if (block->item_flags & UCLASS_NATIONAL) {
    // The high byte of every code unit: a surrogate lies outside the plane.
    for (uint32_t i = set.national_big_endian ? 0 : 1; i < length; i += 2)
      if (block->item[i] >= 0xD8 && block->item[i] <= 0xDF) return kClassFalse;
  } else {
    // Continuation bytes lie in 0x80-0xBF and the leads of shorter sequences end at 0xEF, so every
    // byte can be tested without finding the character boundaries.
    for (uint32_t i = 0; i < length; ++i)
      if (block->item[i] >= 0xF0) return kClassFalse;  // the lead of a four-byte sequence
  }
  switch (block->kind & UCLASS_KIND) {
    case UCLASS_PLANE:
      return kClassTrue;
    case UCLASS_REPERTOIRE:
      return repertoire_test(control, set, block);
    default:
      end_abnormally(control, kInternalError);
  }
}
