// One line of a record's dump as the record window shows it (and the dump
// print prints it): the offset, sixteen bytes in hexadecimal and the same
// bytes as characters. Offsets at or beyond the record's length but within
// the maximum length are blank; the line stops at the maximum length.
#pragma once

#include <cstdint>
#include <string>

#include "files/tools/filetools.h"

namespace filetoolwin {

// How bytes become characters: EBCDIC code sets go through the code-set
// library's conversions (bound by the program at start) first; on a Japanese system the half-width
// katakana show, elsewhere every byte from 0x80 up is a ".".
struct RecordCharacters {
  int32_t (*from_ebcdic)(int32_t character, int32_t variant, int32_t substitute) = nullptr;
  int32_t (*to_ebcdic)(int32_t character, int32_t variant, int32_t substitute) = nullptr;
  int32_t variant = 0;  // 1 EBCDIC kana, 0 EBCDIC ASCII
  bool japanese = false;
};
RecordCharacters record_characters(const UtilityContext* context);

// The character a byte of the record shows as.
char16_t shown_character(const RecordCharacters& characters, uint8_t byte);
// The byte a typed character is stored as; false when it has none.
bool stored_byte(const RecordCharacters& characters, uint32_t character, uint8_t* byte);

struct DumpLine {
  std::string offset;       // "%08lX "
  std::string hexadecimal;  // 48 characters: two digits and a blank a byte
  std::u16string characters;  // 16 characters
};
DumpLine format_dump_line(const uint8_t* record, uint32_t length, uint32_t max_length, uint32_t offset,
                          const RecordCharacters& characters);

}  // namespace filetoolwin
