// The conversion types of the iconv binding: the code-set names each opens
// and how the conversion step prepares its input and output.
#pragma once

#include <cstdint>

namespace formdefs {

inline constexpr int32_t kFirstType = 1;
inline constexpr int32_t kLastType = 23;

struct TypeNames {
  const char* to;
  const char* from;
};

// Null names for a type outside 1 to 23. The YMK name is "ymkkana" for
// selector 1 and "ymkascii" otherwise.
inline TypeNames type_names(int32_t type, int32_t selector) {
  static constexpr TypeNames kNames[] = {
      {nullptr, nullptr}, {"sjis", "U90"},    {"", "U90"},       {"U90", "sjis"},    {"U90", ""},
      {"", "sjis"},       {"sjis", ""},       {"jiskana8", "ymkkana"}, {"UCS2", "U90"}, {"UCS2", "sjis"},
      {"UCS2", ""},       {"UCS2", "U90"},    {"UCS2", "sjis"},  {"UCS2", ""},       {"S90", "sjis"},
      {"S90", ""},        {"UTF8", "sjis"},   {"sjis", "UTF8"},  {"UCS2", "UTF8"},   {"UCS2LE", "UTF8"},
      {"UTF8", "UCS2"},   {"UTF8", "UCS2LE"}, {"sjis", "UCS2"},  {"sjis", "UCS2LE"},
  };
  if (type < kFirstType || type > kLastType) return {nullptr, nullptr};
  const char* ymk = selector == 1 ? "ymkkana" : "ymkascii";
  TypeNames names = kNames[type];
  if (*names.to == '\0') names.to = ymk;
  if (*names.from == '\0') names.from = ymk;
  return names;
}

// True for the types whose source is YMK text.
inline bool is_ymk_source(int32_t type) {
  return type == 4 || type == 6 || type == 10 || type == 13 || type == 15;
}
// True for the types whose source is EUC text.
inline bool is_euc_source(int32_t type) { return type == 1 || type == 2 || type == 8 || type == 11; }
// True for the types whose target is YMK text.
inline bool is_ymk_target(int32_t type) { return type == 2 || type == 5; }
// Types whose names hold the YMK name the selector chooses: a handle
// opened with another selector converts with the other YMK table, so it is
// opened anew.
inline bool names_ymk(int32_t type) { return is_ymk_target(type) || is_ymk_source(type); }
// Types whose handle is opened anew on every use.
inline bool is_reopened(int32_t type) { return type >= 18 && type <= 21; }
// Types delivering UCS-2 little-endian from the library's big-endian result.
inline bool is_swapped(int32_t type) { return type >= 11 && type <= 13; }
// True for the types whose target is EUC text.
inline bool is_euc_target(int32_t type) { return type == 3 || type == 4 || type == 14 || type == 15; }

}  // namespace formdefs
