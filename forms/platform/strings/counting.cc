// Counting the characters of a text, narrow and wide by byte class or by
// the Unicode width of each character.
#include "forms/platform/strings/character_walk.h"
#include "forms/platform/strings/text_walk.h"
#include "forms/platform/text_services.h"
#include "platform/os/codepages/code_page_table.h"

using namespace printplatform;

namespace {

// The UCS-2 unit of a system-code character: an escape decoded as extended
// Unicode, anything else through the code page.
uint16_t unit_of(const uint8_t* at, uint8_t type) {
  if (at[0] == 0xFF) {
    const uint8_t kind = at[1], nibble = kind & 0x0F;
    if (nibble == 2) return at[2];
    if (nibble == 3) return static_cast<uint16_t>(at[3] << 8);
    return static_cast<uint16_t>(at[2] | at[3] << 8);
  }
  const platform::os::CodePageTable& table = platform::os::system_code_page();
  return type_length(type) == 2 ? table.pair[at[0]][at[1]] : table.single[at[0]];
}

// Counts the characters of the first n bytes; a character that would
// reach past them ends the walk uncounted. A pair escape covers 8 bytes
// and is counted by its type, any other character by `classify_width`.
template <typename Count>
int32_t count_characters(ExZqTbl* context, const char* text, int32_t n, int32_t* narrow, int32_t* wide,
                         Count&& classify_width) {
  int32_t ignored_narrow = 0, ignored_wide = 0;
  if (narrow == nullptr) narrow = &ignored_narrow;
  if (wide == nullptr) wide = &ignored_wide;
  *narrow = *wide = 0;
  if (n <= 0) return 0;
  int32_t total = 0;
  walk_system_characters(
      bytes(text), static_cast<size_t>(n),
      [context](const uint8_t* at, size_t left) { return system_type(context, at, left); },
      [&](const uint8_t* at, uint8_t type) {
        ++total;
        if (type == kTypeNarrowPair || type == kTypeWidePair) {
          ++*(type == kTypeWidePair ? wide : narrow);
        } else if (type != kTypeYmkShift && type != kTypeYmkControl) {
          ++*(classify_width(at, type) ? wide : narrow);
        }
      });
  return total;
}

}  // namespace

PRINTPLATFORM_API int32_t ExZqStrCharCount(ExZqTbl* context, const char* text, int32_t n, int32_t* narrow,
                                           int32_t* wide) {
  return count_characters(context, text, n, narrow, wide,
                          [](const uint8_t*, uint8_t type) { return system_type_class(type) == 1; });
}

PRINTPLATFORM_API int32_t ExZqStrCharCountUCS2(ExZqTbl* context, const char* text, int32_t n, int32_t* narrow,
                                               int32_t* wide) {
  return count_characters(context, text, n, narrow, wide, [context](const uint8_t* at, uint8_t type) {
    return unit_is_wide(context, unit_of(at, type));
  });
}
