// The platform's code-page conversions between the system code and UCS-2,
// through the tables of the ANSI code page.
#include <algorithm>
#include <cstring>

#include "forms/platform/codesets/conversion_leaves.h"
#include "platform/os/codepages/code_page_table.h"

namespace printplatform {
namespace {

// The platform's conversion writes at most this many characters.
constexpr size_t kMostCharacters = 32767;

}  // namespace

const uint8_t* native_copy(uint8_t* area, const uint8_t* source, size_t length) {
  if (length > kConversionAreaSize) return nullptr;
  for (size_t at = 0; at + 1 < length; at += 2) {
    area[at] = source[at + 1];
    area[at + 1] = source[at];
  }
  return area;
}

// Bytes that form no character of the code page become its default
// character (U+30FB), without a failure. A lead byte cut off by the end of
// the source is such a byte. A result of more characters than the
// platform writes, or that would not fit the output, is no result: -4.
int32_t system_to_ucs2(const uint8_t* source, size_t length, bool native, Output out, Counts& counts) {
  counts = {};
  if (length == 0) return 0;
  const platform::os::CodePageTable& table = platform::os::system_code_page();
  const size_t most = std::min(kMostCharacters, out.room == kUnbounded ? kMostCharacters : (out.room - 2) / 2);
  size_t characters = 0;
  uint8_t* at = out.bytes;
  for (size_t in = 0; in < length; ++characters) {
    if (characters == most) return kNothingProduced;
    put_unit(at, platform::os::next_unit(table, source, length, &in), native);
    at += 2;
  }
  at[0] = at[1] = 0;
  counts.produced = static_cast<uint32_t>(2 * characters);
  counts.consumed = static_cast<uint32_t>(length);
  return 0;
}

// Units without a character of the code page become the substitution (the
// default character); without one the conversion fails with -2. The
// output's limit is the source's byte length, as the platform is told.
int32_t ucs2_to_system(const uint8_t* source, size_t length, bool native, Substitution substitution, Output out,
                       Counts& counts) {
  counts = {};
  if (length == 0) return 0;
  const platform::os::CodePageTable& table = platform::os::system_code_page();
  const size_t units = length / 2;
  if (units == 0) return kNothingProduced;
  static const uint8_t kQuestion = '?';
  const uint8_t* fallback = substitution.empty() ? &kQuestion : substitution.text;
  const size_t fallback_length = substitution.empty() ? 1 : substitution.length;
  // Each unit writes at most two bytes, within the source's byte length:
  // only a smaller output room needs a test per unit.
  const size_t limit = std::min(length, out.room == kUnbounded ? length : out.room - 1);
  const bool checked = limit < 2 * units;
  uint8_t* at = out.bytes;
  bool defaulted = false;
  for (size_t i = 0; i < units; ++i) {
    const uint16_t code = table.bytes[get_unit(source + 2 * i, native)];
    const size_t size = code == platform::os::CodePageTable::kNone ? fallback_length : code > 0xFF ? 2 : 1;
    if (checked && static_cast<size_t>(at - out.bytes) + size > limit) return kNothingProduced;
    if (code == platform::os::CodePageTable::kNone) {
      defaulted = true;
      std::memcpy(at, fallback, fallback_length);
    } else if (code > 0xFF) {
      at[0] = static_cast<uint8_t>(code >> 8);
      at[1] = static_cast<uint8_t>(code);
    } else {
      at[0] = static_cast<uint8_t>(code);
    }
    at += size;
  }
  *at = 0;
  if (defaulted && substitution.empty()) return kUnrepresentable;
  counts.produced = static_cast<uint32_t>(at - out.bytes);
  counts.consumed = static_cast<uint32_t>(units * 2);
  return 0;
}

}  // namespace printplatform
