// The vocabulary of option values: organization letters, conversion item
// kinds and sort key types.
#pragma once

#include <cstdint>
#include <string>

#include "files/tools/arguments/text_cursor.h"
#include "files/tools/filetools.h"

namespace filetools {

// I, L, R, S to the organization codes; 0 for any other letter.
uint8_t organization_of(char letter);

struct ConversionAllRule {
  const char* word;
  uint8_t kind;
  bool unicode_only;  // true: only with the unicode code set; false: never with it
};

struct ConversionItemRule {
  char letter;
  uint8_t kind;
  int8_t unicode;  // 1 only with the unicode code set, -1 never with it, 0 either
  bool needs_ebcdic_libraries;
};
// The rule of an item letter of the new syntax; null for an unknown letter.
const ConversionItemRule* conversion_item_rule(char letter);
bool conversion_item_allowed(const ConversionItemRule& rule, bool unicode);

// A new-syntax sort key type and its LENGTH (digits or characters) to the
// type code and the length in bytes; false for a type or length that does
// not fit.
bool sort_key_type(const std::string& type, int32_t length, bool unicode, uint8_t& code, int32_t& bytes);

// The parts of one key group and its closing parenthesis, appended to the
// context's key definitions; `duplicates` marks every part of the group.
bool key_group_parts(UtilityContext* context, TextCursor& cursor, bool duplicates);
void mark_duplicates(UtilityContext* context, int32_t group_start, bool duplicates);

}  // namespace filetools
