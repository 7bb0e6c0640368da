/*
 * Prints a heading and then one line for each 16 bytes of a record, with shown_character giving
 * the text of each byte in the last column.
 */
#include "files/tools/commands/record_dump.h"

#include <string>

#include "platform/os/codepages/code_page.h"

namespace filetools {
namespace {

constexpr uint32_t kBytesPerLine = 16;

std::string shown_character(uint8_t byte, const CharacterColumn& column) {
  int32_t code = byte;
  if (column.from_ebcdic != nullptr) code = column.from_ebcdic(byte, column.variant, '.');
  // The ranges apply to the code after the EBCDIC conversion, not to the raw byte; codes 161 to
  // 223 get through only when japanese is set.
  bool hidden = code < 32 || code == 127 || (code >= 128 && code <= 160) || code >= 224 ||
                (code > 127 && !column.japanese);
  if (hidden) return ".";
  char character = static_cast<char>(code);
  if (code > 127 && column.terminal) {
    auto wide = platform::os::ansi_to_utf16(std::string(1, character));
    auto utf8 = wide ? platform::os::utf16_to_utf8(*wide) : std::nullopt;
    return utf8 ? *utf8 : ".";
  }
  return std::string(1, character);
}

}  // namespace

void PrintRecordDump(std::FILE* out, const uint8_t* bytes, uint32_t length, const CharacterColumn& column) {
  std::fputs("\n[OFFSET] +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF\n", out);
  for (uint32_t line = 0; line < length; line += kBytesPerLine) {
    uint32_t count = length - line < kBytesPerLine ? length - line : kBytesPerLine;
    std::fprintf(out, "%08X ", line);
    for (uint32_t i = 0; i < kBytesPerLine; ++i) {
      // Each missing byte of the last line becomes three blanks, as wide as a printed one, to keep
      // the characters in their column: a length of 20 leaves 4 bytes and 12 gaps on the second
      // line.
      if (i < count) std::fprintf(out, "%02X ", bytes[line + i]);
      else std::fputs("   ", out);
    }
    std::string characters;
    for (uint32_t i = 0; i < count; ++i) characters += shown_character(bytes[line + i], column);
    std::fputs(characters.c_str(), out);
    std::fputc('\n', out);
  }
}

}  // namespace filetools
