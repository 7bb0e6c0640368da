// The width tables of a module context: the built-in bitmaps at open, the
// attached information and the text work area freed at close.
#include "forms/platform/widths/context_width_tables.h"

#include <cstring>

#include "forms/platform/widths/builtin_bitmaps.h"
#include "forms/platform/widths/text_widths.h"
#include "forms/platform/widths/width_bitmap.h"

namespace printplatform {

void attach_builtin_bitmaps(ExZqTbl* context) {
  for (int number = 1; number <= 3; ++number) context->builtin_bitmaps[number - 1] = builtin_width_bitmap(number);
  std::memcpy(context->default_bitmap, builtin_width_bitmap(1), kWidthBitmapBytes);
}

void release_width_tables(ExZqTbl* context) {
  ExZqUniInfoTblDel(static_cast<ZqUniInfo*>(context->override_list));
  context->override_list = nullptr;
  ExZqUniSuppleInfoTblDel(static_cast<ZqUniSuppleInfo*>(context->supplementary));
  context->supplementary = nullptr;
  ExApi_EndWin32Api(context);
}

}  // namespace printplatform
