// The method table of the text entries. The width class of the platform:
// 0 Windows 95 build 950 or an unknown platform, 1 other Windows 95 builds
// and 98/Me, 2 NT 3, 3 NT 4 and later. UTF-16 strings on 95/98/Me are drawn
// one character at a time and measured with GetCharWidth; ANSI strings give
// a double-byte character an advance and a 0.
#include "forms/platform/widths/text_methods.h"

namespace printplatform {
namespace {

struct MethodRow {
  TextMethods methods;
  uint32_t char_width_usable;
  uint32_t char_width32_usable;
};

// Fields: default, selector 2, selector 1 width methods; bytes per single-
// and double-byte character; their advance layouts; bytes per unit; output mode.
constexpr MethodRow kWideRows[4] = {
    {{1, 1, 1, 2, 2, 1, 1, 2, 1}, 1, 0},
    {{1, 1, 1, 2, 2, 1, 1, 2, 1}, 1, 0},
    {{2, 4, 2, 2, 2, 1, 1, 2, 2}, 0, 1},
    {{3, 3, 2, 2, 2, 1, 1, 2, 2}, 0, 1},
};
constexpr MethodRow kAnsiRows[4] = {
    {{1, 4, 1, 1, 2, 1, 2, 1, 2}, 1, 0},
    {{4, 4, 1, 1, 2, 1, 2, 1, 2}, 1, 0},
    {{2, 4, 2, 1, 2, 1, 2, 1, 2}, 0, 1},
    {{3, 3, 2, 1, 2, 1, 2, 1, 2}, 0, 1},
};

int width_class() {
  uint32_t build = 0, error = 0;
  const int32_t platform_class = ExZqEnvPlatform(nullptr, nullptr, &build, &error);
  if (platform_class < 0 || platform_class > 7 || (platform_class == 0 && build == 950)) return 0;
  if (platform_class <= 1) return 1;
  return platform_class == 2 ? 2 : 3;
}

}  // namespace

void choose_text_methods(ExZqTbl* context) {
  const MethodRow& row = (context->api_code == 0 ? kWideRows : kAnsiRows)[width_class()];
  context->text_work.methods = row.methods;
  context->text_work.char_width_usable = row.char_width_usable;
  context->text_work.char_width32_usable = row.char_width32_usable;
}

const TextMethods& text_methods(ExZqTbl* context) {
  if (context->text_work.methods.unit_bytes == 0) choose_text_methods(context);
  return context->text_work.methods;
}

KindLayout kind_layout(const TextMethods& methods, int32_t kind) {
  if (kind == 1) return {methods.double_char_bytes, methods.double_advance_layout};
  return {methods.single_char_bytes, methods.single_advance_layout};
}

}  // namespace printplatform
