/*
 * Turns record bytes into the text of a dump line and typed characters back into record bytes.
 * record_characters picks the conversions for the context's code set once, and its result is then
 * handed to the other functions. With null conversions, bytes are taken as they are.
 */
#include "files/tools/window/records/record_dump_line.h"

#include <cstdio>

#include "files/tools/window/program/program_state.h"

namespace filetoolwin {
namespace {

constexpr int32_t kEbcdicKana = 2;
constexpr int32_t kEbcdicAscii = 3;
constexpr char16_t kUnshown = u'.';
constexpr uint8_t kEbcdicSubstitute = 0x4B;
constexpr char16_t kHalfWidthKatakana = 0xFF61;  // the character of byte 0xA1
constexpr int kBytesPerLine = 16;

using Conversion = int32_t (*)(int32_t, int32_t, int32_t);

}  // namespace

RecordCharacters record_characters(const UtilityContext* context) {
  RecordCharacters characters;
  const ConversionBinding& binding = program_state().conversion;
  // Both conditions are needed: without bound libraries an EBCDIC file is shown and stored
  // unconverted, because the entries would be null.
  if ((context->codeSet == kEbcdicKana || context->codeSet == kEbcdicAscii) && binding.bound == 1) {
    characters.from_ebcdic = reinterpret_cast<Conversion>(binding.ebcdic_to_jis);
    characters.to_ebcdic = reinterpret_cast<Conversion>(binding.jis_to_ebcdic);
    characters.variant = context->codeSet == kEbcdicKana ? 1 : 0;
  }
  characters.japanese = japanese_system();
  return characters;
}

char16_t shown_character(const RecordCharacters& characters, uint8_t byte) {
  int32_t value = byte;
  if (characters.from_ebcdic != nullptr) value = characters.from_ebcdic(byte, characters.variant, kUnshown) & 0xFF;
  // Judged after conversion, so the ranges are those of the Japanese single-byte code, not of
  // EBCDIC. Control codes, 0x7F, 0x80 to 0xA0 and everything from 0xE0 become a dot.
  if (value < 0x20 || value == 0x7F || (value >= 0x80 && value <= 0xA0) || value >= 0xE0) return kUnshown;
  // 0xA1 to 0xDF map in order: byte 0xB1 gives 0xFF61 + 0x10 = 0xFF71. On other systems they show
  // as dots.
  if (value >= 0x80) return characters.japanese ? static_cast<char16_t>(kHalfWidthKatakana + (value - 0xA1)) : kUnshown;
  return static_cast<char16_t>(value);
}

// The way back from shown_character: 0xFF71 becomes 0xB1, then goes through the EBCDIC conversion
// if there is one. On false, for a character that fits no single byte, *byte is left untouched.
bool stored_byte(const RecordCharacters& characters, uint32_t character, uint8_t* byte) {
  uint32_t value = character;
  // Half-width katakana typed as characters are the bytes 0xA1 to 0xDF of
  // the Japanese code page.
  if (character >= kHalfWidthKatakana && character <= kHalfWidthKatakana + (0xDF - 0xA1)) {
    value = 0xA1 + (character - kHalfWidthKatakana);
  }
  if (value > 0xFF) return false;
  if (characters.to_ebcdic != nullptr) {
    value = static_cast<uint32_t>(characters.to_ebcdic(static_cast<int32_t>(value), characters.variant,
                                                      kEbcdicSubstitute)) & 0xFF;
  }
  *byte = static_cast<uint8_t>(value);
  return true;
}

// Columns between length and max_length are blank, and the line ends at max_length. With offset
// 16, length 20 and max_length 24 it has four bytes, then four blank places.
DumpLine format_dump_line(const uint8_t* record, uint32_t length, uint32_t max_length, uint32_t offset,
                          const RecordCharacters& characters) {
  DumpLine line;
  char text[16];
  std::snprintf(text, sizeof text, "%08lX ", static_cast<unsigned long>(offset));
  line.offset = text;
  for (uint32_t at = offset; at < offset + kBytesPerLine && at < max_length; ++at) {
    if (at < length) {
      std::snprintf(text, sizeof text, "%02X ", record[at]);
      line.hexadecimal += text;
      line.characters += shown_character(characters, record[at]);
    } else {
      // Three blanks, as wide as a printed byte with its space, keep both parts in step: column n
      // starts at 3 * n in the hexadecimal text and at n in the characters.
      line.hexadecimal += "   ";
      line.characters += u' ';
    }
  }
  return line;
}

}  // namespace filetoolwin
