// Conversion of YMK texts to Shift-JIS through the maker's code-set mapping
// the conversion library stand-ins share; the conversion block records the
// single-byte table in use, as the text walkers read it.
#include <cstdint>
#include <string_view>

#include "forms/engine/formdefs/formdefs.h"
#include "outside/charsetlib/ymk_code.h"

FORMDEFS_API int32_t ebymktosjis(const char* source, int32_t source_length, char* destination, int32_t capacity,
                                 int32_t* out_length, int32_t table, int32_t /*double_mode*/,
                                 const char* /*single_substitute*/, const char* /*double_substitute*/,
                                 int32_t /*conversion_mode*/, FormConversionBlock* block) {
  if (out_length != nullptr) *out_length = 0;
  if (source == nullptr || destination == nullptr || source_length < 0 || capacity < 0 || block == nullptr) return -1;
  block->ymk_to_sjis_table = table;
  ymk::Form form = table == 1 ? ymk::kKana : ymk::kLatin;
  size_t produced = 0;
  ymk::Result result = ymk::ymk_to_pc(std::string_view(source, static_cast<size_t>(source_length)), form, destination,
                                      static_cast<size_t>(capacity), produced);
  if (out_length != nullptr) *out_length = static_cast<int32_t>(produced);
  switch (result) {
    case ymk::kConverted:
    case ymk::kSubstituted: return 0;
    case ymk::kNoRoom: return -2;
    case ymk::kBrokenSource: return -4;
    default: return -1;
  }
}

FORMDEFS_API int32_t miconv_relase(FormConversionBlock* block) {
  if (block != nullptr) block->ymk_to_sjis_table = 0;
  return 0;
}
