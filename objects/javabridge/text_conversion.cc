/*
 * Converts text between UTF-16 and the code page that conversion_code_page picks, and cuts
 * trailing blanks in place. Both converters build a fresh CharsetConverter per call and run the
 * fix-ups on the UTF-16 side: before encoding one way, after decoding the other. The trim
 * functions share cut_trailing_blanks, each handing it a step and a blank test for its encoding.
 * It zeroes the start of the final run, and the trim function then measures up to the first zero.
 */
#include "objects/javabridge/text_conversion.h"

#include <cstring>

#include "objects/javabridge/javabridge.h"
#include "platform/os/codepages/charset_converter.h"
#include "platform/os/codepages/code_page.h"

namespace javabridge {

namespace {

std::string code_page_charset() { return platform::os::code_page_charset(conversion_code_page()); }

// Any other byte is taken as the lead of a two-byte character.
constexpr bool is_sjis_single(unsigned char byte) { return byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF); }

// A lead byte's sequence, four-byte ones included; a stray continuation
// byte is a character of its own, so that no blank after it is swallowed.
int32_t utf8_sequence_size(unsigned char byte) {
  if (byte >= 0xF0 && byte <= 0xF7) return 4;
  if (byte >= 0xE0) return byte <= 0xEF ? 3 : 1;
  if (byte >= 0xC0) return 2;
  return 1;
}

// Length of the text before its first zero byte, at most `length`.
int32_t bytes_before_zero(const char* data, int32_t length) {
  const void* zero = memchr(data, 0, static_cast<size_t>(length));
  return zero ? static_cast<int32_t>(static_cast<const char*>(zero) - data) : length;
}

// Cuts a trailing run of blanks: `step` gives the size of the character at
// an offset (never past the end), `blank` whether it is a blank.
template <typename Step, typename Blank>
bool cut_trailing_blanks(char* data, int32_t length, int32_t unit, Step step, Blank blank) {
  // Offset where the current run of blanks began, or -1 while the last character seen was not a
  // blank.
  int32_t run_start = -1;
  for (int32_t at = 0; at < length;) {
    // A character cut short by the end counts only the bytes left. The size test below then fails
    // before a two-byte blank test could read past the end.
    int32_t size = std::min(step(at), length - at);
    if (size == unit && blank(at)) {
      if (run_start < 0) run_start = at;
    } else {
      run_start = -1;
    }
    at += size;
  }
  if (run_start < 0) return false;
  // The terminator overwrites the run's first blank, so it stays inside the text.
  memset(data + run_start, 0, static_cast<size_t>(unit));
  return true;
}

}  // namespace

unsigned conversion_code_page() { return COBCOM_LOCALE() == 2 ? 932 : 1252; }

std::string utf16_to_sjis(std::u16string_view text) {
  std::u16string fixed(text);
  fix_unicode_for_sjis(fixed);
  platform::os::CharsetConverter converter(code_page_charset().c_str(), "UTF-16LE");
  // Room for two bytes per UTF-16 unit, with two to spare.
  std::string result(fixed.size() * 2 + 2, '\0');
  const char* in = reinterpret_cast<const char*>(fixed.data());
  size_t in_left = fixed.size() * 2;
  char* out = result.data();
  size_t out_left = result.size();
  while (in_left > 0) {
    auto status = converter.convert(in, in_left, out, out_left);
    if (status == platform::os::CharsetConverter::Status::kDone) break;
    // No form in the code page, or half a surrogate pair: one '?' for the unit.
    if (out_left == 0) break;
    *out++ = '?';
    --out_left;
    in += 2;
    in_left = in_left >= 2 ? in_left - 2 : 0;
    // Drops whatever state the failed conversion left before going on with the next unit.
    converter.reset();
  }
  result.resize(result.size() - out_left);
  return result;
}

std::optional<std::u16string> sjis_to_utf16(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  platform::os::CharsetConverter converter("UTF-16LE", code_page_charset().c_str());
  auto bytes = converter.convert_all(text);
  if (!bytes) return std::nullopt;
  std::u16string units(bytes->size() / 2, u'\0');
  memcpy(units.data(), bytes->data(), units.size() * 2);
  fix_unicode_from_sjis(units);
  return units;
}

std::u16string swap_utf16_bytes(std::u16string_view units) {
  std::u16string swapped(units);
  // 0x3042 becomes 0x4230; the cast drops the bits shifted above 16.
  for (char16_t& unit : swapped) unit = static_cast<char16_t>((unit << 8) | (unit >> 8));
  return swapped;
}

int32_t trim_sjis_alphanumeric(char* data, int32_t length) {
  if (length <= 0) return length;
  auto bytes = reinterpret_cast<unsigned char*>(data);
  bool cut = cut_trailing_blanks(
      data, length, 1, [&](int32_t at) { return is_sjis_single(bytes[at]) ? 1 : 2; },
      [&](int32_t at) { return bytes[at] == 0x20; });
  // An earlier zero byte also ends the count, so the result can be shorter than the cut alone
  // gives. "AB" and two blanks give 2.
  return cut ? bytes_before_zero(data, length) : length;
}

int32_t trim_sjis_national(char* data, int32_t length) {
  if (length <= 0) return length;
  auto bytes = reinterpret_cast<unsigned char*>(data);
  // Walking from the start keeps characters whole: in 83 81 40 the pair 83 81 is one character, so
  // 81 40 is not mistaken for a blank.
  bool cut = cut_trailing_blanks(
      data, length, 2, [&](int32_t at) { return is_sjis_single(bytes[at]) ? 1 : 2; },
      [&](int32_t at) { return bytes[at] == 0x81 && bytes[at + 1] == 0x40; });
  return cut ? bytes_before_zero(data, length) : length;
}

int32_t trim_utf8_alphanumeric(char* data, int32_t length) {
  if (length <= 0) return length;
  auto bytes = reinterpret_cast<unsigned char*>(data);
  bool cut = cut_trailing_blanks(
      data, length, 1,
      [&](int32_t at) { return utf8_sequence_size(bytes[at]); },
      [&](int32_t at) { return bytes[at] == 0x20; });
  return cut ? bytes_before_zero(data, length) : length;
}

int32_t trim_utf16_national(char* data, int32_t length, int32_t code_set) {
  if (length <= 0) return length;
  auto bytes = reinterpret_cast<unsigned char*>(data);
  const unsigned char first = code_set == 4 ? 0x30 : 0x00;
  const unsigned char second = code_set == 4 ? 0x00 : 0x30;
  // An odd last byte is left out of the scan, yet still counted in the length returned when
  // nothing is cut.
  int32_t whole = length & ~1;
  bool cut = cut_trailing_blanks(
      data, whole, 2, [](int32_t) { return 2; },
      [&](int32_t at) { return bytes[at] == first && bytes[at + 1] == second; });
  if (!cut) return length;
  int32_t units = 0;
  while (units * 2 < whole && (bytes[units * 2] != 0 || bytes[units * 2 + 1] != 0)) ++units;
  return units * 2;
}

}  // namespace javabridge
