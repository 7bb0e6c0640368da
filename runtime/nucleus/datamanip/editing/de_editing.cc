// MOVE from a numeric-edited item into a zoned item (QTR2DEDT): the
// characters of the digit-carrying positions become the digits, and the sign
// comes from the sign, "CR" and "DB" positions.
#include <algorithm>
#include <cstring>

#include "runtime/nucleus/datamanip/code_sets/code_set.h"

namespace datamanip {
namespace {

// The characters de-editing recognises and writes, per code set.
struct DeEditCharacters {
  uint8_t zero;
  uint8_t nine;
  uint8_t positive_zone;
  uint8_t negative_zone;
  uint8_t minus;
  uint8_t credit[2];
  uint8_t debit[2];
};
constexpr DeEditCharacters kAsciiCharacters{'0', '9', '@', 'P', '-', {'C', 'R'}, {'D', 'B'}};
constexpr DeEditCharacters kEbcdicCharacters{0xF0, 0xF9, 0xC0, 0xD0, 0x60, {0xC3, 0xD9}, {0xC4, 0xC2}};

struct DescriptorEntry {
  uint8_t kind;
  uint8_t count;
};

enum class Form { fixed, floating_insertion, floating_sign };

// Walks the descriptor over the edited item and hands every character that
// carries a digit to `append`; returns whether the value is negative.
template <class Append>
bool walk(const uint8_t* descriptor, const uint8_t* edited, const DeEditCharacters& chars, Append append) {
  int16_t entries;
  std::memcpy(&entries, descriptor, sizeof entries);
  const uint8_t flags = descriptor[2];
  const Form form = (flags & DEDIT_FLOATING_INSERTION) ? Form::floating_insertion
                    : (flags & DEDIT_FLOATING_SIGN)    ? Form::floating_sign
                                                       : Form::fixed;
  const auto* entry = reinterpret_cast<const DescriptorEntry*>(descriptor + 4);
  bool negative = false;
  bool first_floating = true;   // the first position of the floating string holds no digit
  bool digits_seen = false;
  int64_t position = 0;
  auto append_run = [&](int64_t from, int count) {
    for (int i = 0; i < count; ++i) append(edited[from + i]);
  };
  for (int e = 0; e < entries; ++e) {
    const uint8_t kind = entry[e].kind;
    const int count = entry[e].count;
    const uint8_t* here = edited + position;
    if (kind == DEDIT_IGNORED) {
      digits_seen = false;
      continue;
    }
    if (kind == DEDIT_CREDIT || kind == DEDIT_DEBIT) {
      // One symbol of two characters for a count of 1.
      if (form != Form::floating_sign && (std::memcmp(here, chars.credit, 2) == 0 ||
                                          std::memcmp(here, chars.debit, 2) == 0))
        negative = true;
      position += count + 1;
      digits_seen = false;
      continue;
    }
    if (kind == DEDIT_DIGITS) {
      append_run(position, count);
      digits_seen = true;
    } else if (form == Form::floating_sign) {
      if (kind == DEDIT_SIGN || kind == DEDIT_SIGN_2) {
        const int skip = first_floating && count > 0 ? 1 : 0;
        if (skip) first_floating = false;
        append_run(position + skip, count - skip);
        if (std::memchr(here, chars.minus, count)) negative = true;
        digits_seen = true;
      } else if (kind == DEDIT_DECIMAL_POINT) {
        if (digits_seen && std::memchr(here, chars.minus, count)) negative = true;
      } else {
        digits_seen = false;
      }
    } else if (kind == DEDIT_SIGN || kind == DEDIT_SIGN_2) {
      if (count > 0 && here[0] == chars.minus) negative = true;
    } else if (kind == DEDIT_FLOATING && form == Form::floating_insertion) {
      const int skip = first_floating && count > 0 ? 1 : 0;
      if (skip) first_floating = false;
      append_run(position + skip, count - skip);
    }
    position += count;
  }
  return negative;
}

bool is_digit(const DeEditCharacters& chars, uint8_t c) { return c >= chars.zero && c <= chars.nine; }

}  // namespace
}  // namespace datamanip

using namespace datamanip;

DATAMANIP_API int32_t QTR2DEDT(const PROGRAM_CONTROL_AREA* control, const DE_EDIT_MOVE* block) {
  const int64_t digits = block->target_digits;
  if (digits <= 0) return kNucleusDone;
  const DeEditCharacters& chars = code_set_of(control).ebcdic() ? kEbcdicCharacters : kAsciiCharacters;
  uint8_t* target = block->target;

  // Compiled code makes the digit-carrying positions as many as the target's
  // digits. Should they differ, the characters are aligned on the target's
  // last digit, as a numeric move aligns them: surplus leading characters
  // are dropped and missing ones become leading zeros.
  int64_t carried = 0;
  walk(block->descriptor, block->source, chars, [&](uint8_t) { ++carried; });
  const int64_t shift = digits - carried;
  int64_t index = 0;
  const bool negative = walk(block->descriptor, block->source, chars, [&](uint8_t c) {
    const int64_t at = shift + index++;
    if (at >= 0 && at < digits) target[at] = c;
  });
  if (shift > 0) std::memset(target, chars.zero, shift);

  // Everything before the first digit (suppression spaces, asterisks, a
  // floating currency or sign symbol) becomes zero.
  for (int64_t i = 0; i < digits && !is_digit(chars, target[i]); ++i) target[i] = chars.zero;
  const uint8_t zone = negative ? chars.negative_zone : chars.positive_zone;
  target[digits - 1] = static_cast<uint8_t>(zone | (target[digits - 1] & 0x0F));
  return kNucleusDone;
}
