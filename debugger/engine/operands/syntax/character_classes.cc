/*
 * Answers what class a byte or character has: single bytes through a table built at compile time,
 * double-byte ones by the code set the session holds at the moment of the call. code_set() is the
 * gate that ends the engine on an unknown set, and double_byte_set() adds the refusal of UTF-8.
 * chr_width() builds on the lead and trail tests, and chr_check_text() walks a text with it.
 * chr_length() stands apart: it goes by the ANSI code page of the platform, not by the session's
 * code set.
 */
#include "debugger/engine/operands/syntax/character_classes.h"

#include <array>

#include "debugger/engine/evaluation/conversions/mixed_texts.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/services/internal_error.h"
#include "platform/os/codepages/lead_bytes.h"

namespace debugengine {
namespace {

constexpr uint16_t kUnknownCodeSet = 12201;
constexpr uint16_t kNoDoubleBytes = 12202;
constexpr uint32_t kSubstituteLength = 7;
constexpr uint8_t kEucThreeByteLead = 0x8F;
constexpr uint8_t kEucKatakanaPrefix = 0x8E;

constexpr std::array<uint8_t, 256> make_classes() {
  std::array<uint8_t, 256> table{};
  table['\t'] |= kClassBlank;
  table[' '] |= kClassBlank | kClassSeparator;
  for (char ch : {'(', ')', ',', ':', ';', '<', '=', '>'}) table[static_cast<uint8_t>(ch)] |= kClassSeparator;
  for (int ch = '0'; ch <= '9'; ++ch) table[ch] |= kClassDigit | kClassHex;
  for (int ch = 'A'; ch <= 'Z'; ++ch) table[ch] |= kClassUpper;
  for (int ch = 'a'; ch <= 'z'; ++ch) table[ch] |= kClassLower;
  for (int ch = 'A'; ch <= 'F'; ++ch) table[ch] |= kClassHex;
  for (int ch = 'a'; ch <= 'f'; ++ch) table[ch] |= kClassHex;
  table['-'] |= kClassHyphen;
  table['_'] |= kClassUnderscore;
  // 0xD1 counts as an upper-case letter in every code set. In EUC it is also a lead byte, and in
  // Shift-JIS it lies in the katakana range.
  table[0xD1] |= kClassUpper;
  return table;
}
constexpr std::array<uint8_t, 256> kClasses = make_classes();

uint16_t code_set() {
  const uint16_t set = ses_modes().code_set;
  if (set > kNamesUtf8) svc_abort(kUnknownCodeSet);
  return set;
}

// Code set 0 or 1; code set 2 has no double-byte characters to ask about.
uint16_t double_byte_set() {
  const uint16_t set = code_set();
  if (set == kNamesUtf8) svc_abort(kNoDoubleBytes);
  return set;
}

bool has(uint8_t byte, uint8_t bits) { return (kClasses[byte] & bits) != 0; }

bool katakana_word_byte(uint8_t byte, uint16_t set) {
  return (set == kShiftJis && byte >= 0xA1 && byte <= 0xDF) || (set == kEuc && byte == kEucKatakanaPrefix);
}

// The first byte is the high one on every host: 0x81 0x5C gives 0x815C. Both bytes are read, so
// the caller must have two left.
uint16_t pair(const uint8_t* character) { return static_cast<uint16_t>(character[0] << 8 | character[1]); }

}  // namespace

uint8_t chr_class(uint8_t byte) { return kClasses[byte]; }

bool chr_is_lead_byte(uint8_t byte) {
  // The gap from 0xA0 to 0xDF holds the single-byte katakana that katakana_word_byte() takes.
  if (double_byte_set() == kShiftJis) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  // The katakana prefix 0x8E is no lead byte here although its character is two bytes wide;
  // chr_width() handles it apart.
  return (byte >= 0xA1 && byte <= 0xFE) || byte == kEucThreeByteLead;
}

bool chr_is_word_char(uint8_t byte) {
  // Read before the table is asked, so an unknown code set ends the engine even for a plain
  // letter.
  const uint16_t set = code_set();
  return has(byte, kClassUpper | kClassLower | kClassDigit | kClassHyphen | kClassUnderscore) ||
         katakana_word_byte(byte, set);
}

bool chr_is_word_letter(uint8_t byte) {
  const uint16_t set = code_set();
  return has(byte, kClassUpper | kClassLower | kClassHyphen | kClassUnderscore) || katakana_word_byte(byte, set);
}

bool chr_is_lower(uint8_t byte) { return has(byte, kClassLower); }
bool chr_is_upper(uint8_t byte) { return has(byte, kClassUpper); }
bool chr_is_digit(uint8_t byte) { return has(byte, kClassDigit); }
bool chr_is_hex_digit(uint8_t byte) { return has(byte, kClassHex); }
bool chr_is_separator(uint8_t byte) { return has(byte, kClassSeparator); }

bool chr_is_national_hyphen(const uint8_t* character) {
  const uint16_t value = pair(character);
  if (double_byte_set() == kShiftJis) return value == 0x815C || value == 0x815D || value == 0x817C;
  return value == 0xA1BD || value == 0xA1BE || value == 0xA1DD;
}

bool chr_is_national_space(const uint8_t* character) {
  return pair(character) == (double_byte_set() == kShiftJis ? 0x8140 : 0xA1A1);
}

bool chr_is_valid_trail(const uint8_t* lead) {
  if (!chr_is_lead_byte(lead[0])) return false;
  const uint8_t trail = lead[1];
  if (code_set() == kShiftJis) return trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
  return lead[0] == kEucThreeByteLead || (trail >= 0xA1 && trail <= 0xFE);
}

uint32_t chr_length(const uint8_t* at, uint32_t remaining) {
  if (remaining == 0) return 0;
  // Comes before the lead byte test, since a code page with 0x81 as lead byte would cut the mark
  // after two bytes.
  if (ses_modes().substitute_check != 0 && remaining >= kSubstituteLength && at[0] == 0x81 && at[1] == 0xAC &&
      cnv_has_substitute(at, kSubstituteLength) != 0)
    return kSubstituteLength;
  return remaining >= 2 && platform::os::ansi_lead_byte(at[0]) ? 2 : 1;
}

uint32_t chr_width(const uint8_t* at, uint32_t remaining) {
  if (remaining == 0) return 0;
  const uint16_t set = code_set();
  // Must leave before chr_is_lead_byte(), which ends the engine in UTF-8.
  if (set == kNamesUtf8) return 1;
  // A lead byte whose second byte is missing or invalid is one byte: an
  // invalid character, never the start of one that swallows a quote.
  if (set == kEuc && at[0] == kEucThreeByteLead) return remaining >= 3 ? 3 : 1;
  if (chr_is_lead_byte(at[0])) return remaining >= 2 && chr_is_valid_trail(at) ? 2 : 1;
  if (set == kEuc && at[0] == kEucKatakanaPrefix) return remaining >= 2 ? 2 : 1;
  return 1;
}

int chr_check_text(const uint8_t* text, uint32_t length, uint32_t* offset) {
  if (code_set() == kNamesUtf8) {
    *offset = length;
    return 0;
  }
  for (uint32_t at = 0; at < length;) {
    const uint32_t width = chr_width(text + at, length - at);
    // The width is tested first so that a lead byte at the very end never has its missing second
    // byte read. Shift-JIS 41 82 gives width 1 at offset 0 and passes; at offset 1 the lead byte
    // has width 1 too, so the answer is 1 with offset 1.
    if (chr_is_lead_byte(text[at]) && (width == 1 || !chr_is_valid_trail(text + at))) {
      *offset = at;
      return 1;
    }
    at += width;
  }
  *offset = length;
  return 0;
}

}  // namespace debugengine
