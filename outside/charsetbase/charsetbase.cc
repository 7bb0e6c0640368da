// Stand-in of the maker's character library: single characters and single
// double-byte characters between the PC code (Shift-JIS) and YMK, for the
// console and the file utility.

#include <cstdint>

#include "outside/charsetlib/ymk_code.h"

#define CHARSET_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

ymk::Form form_of(int32_t kind) { return kind == ymk::kKana ? ymk::kKana : ymk::kLatin; }

}  // namespace

CHARSET_ENTRY int32_t XCV_CNVSTARTUP(void) { return 0; }
CHARSET_ENTRY int32_t XCV_CNVTERM(void) { return 0; }

// One PC byte to EBCDIC (kind 1 the kana form, 0 the Latin form); the
// substitute when it has none.
CHARSET_ENTRY int32_t XCV_JISEBC(int32_t character, int32_t kind, int32_t substitute) {
  int code = ymk::ebcdic_of_pc(static_cast<uint8_t>(character), form_of(kind));
  return code < 0 ? substitute : code;
}

CHARSET_ENTRY int32_t XCV_EBCJIS(int32_t character, int32_t kind, int32_t substitute) {
  int code = ymk::pc_of_ebcdic(static_cast<uint8_t>(character), form_of(kind));
  return code < 0 ? substitute : code;
}

// One double-byte character, high byte first; 0 when it has no counterpart.
CHARSET_ENTRY uint32_t XCV_SJIYMK(uint32_t shift_jis) { return ymk::ymk_of_shift_jis(static_cast<uint16_t>(shift_jis)); }
CHARSET_ENTRY uint32_t XCV_YMKSJI(uint32_t code) { return ymk::shift_jis_of_ymk(static_cast<uint16_t>(code)); }
