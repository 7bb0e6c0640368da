// The browse command's dump of one record: lines of 16 bytes with the
// offset, the bytes in hexadecimal and the bytes as characters.
#pragma once

#include <cstdint>
#include <cstdio>

namespace filetools {

// How a byte is shown in the character column.
struct CharacterColumn {
  // With ebcdick or ebcdica: the EBCDIC-to-PC conversion of the character
  // library and its variant (1 kana, 0 Latin); null otherwise.
  int32_t (*from_ebcdic)(int32_t character, int32_t variant, int32_t substitute) = nullptr;
  int32_t variant = 0;
  // Country 81: bytes 161 to 223 are shown as half-width katakana.
  bool japanese = false;
  // On a terminal those are converted from the ANSI code page to UTF-8.
  bool terminal = false;
};

void PrintRecordDump(std::FILE* out, const uint8_t* bytes, uint32_t length, const CharacterColumn& column);

}  // namespace filetools
