// The face names the GDI print driver looks for, in the ANSI code page the
// font descriptions use.
#pragma once

#include <string>
#include <string_view>

#include "platform/gdi/log_font.h"
#include "platform/gdi/objects.h"
#include "print/files/gdi/gdi_file_state.h"

namespace printfiles {

// Face names and font descriptions between the records and the drawing
// layer.
using platform::gdi::ansi_face;
using platform::gdi::utf8_face;
inline platform::gdi::Font::Description font_description(const PrintFontRecord& record) {
  return platform::gdi::description_of(record);
}

// The faces of the font sets and of the special characters.
namespace faces {
inline constexpr const char* kPrinterMincho = "ﾌﾟﾘﾝﾀ明朝";
inline constexpr const char* kPrinterMinchoVertical = "@ﾌﾟﾘﾝﾀ明朝";
inline constexpr const char* kPrinterGothic = "ｺﾞｼｯｸ";
inline constexpr const char* kPrinterGothicVertical = "@ｺﾞｼｯｸ";
inline constexpr const char* kMincho = "明朝";
inline constexpr const char* kMinchoVertical = "@明朝";
inline constexpr const char* kMsMincho = "ＭＳ 明朝";
inline constexpr const char* kMsMinchoVertical = "@ＭＳ 明朝";
inline constexpr const char* kMsGothic = "ＭＳ ゴシック";
inline constexpr const char* kMsGothicVertical = "@ＭＳ ゴシック";
inline constexpr const char* kCourierNew = "Courier New";
// Phases 92 to 103, in order; the bit of special_faces each needs.
struct SpecialFace {
  const char* face;
  unsigned char bit;
};
inline constexpr SpecialFace kSpecial[12] = {
    {"ＶＺ特殊１１１", 0x80}, {"@ＶＺ特殊１１１", 0x40}, {"ＶＺ特殊１１２", 0x80}, {"@ＶＺ特殊１１２", 0x40},
    {"ＶＺ特殊１１３", 0x80}, {"@ＶＺ特殊１１３", 0x40}, {"ＶＺ特殊２１１", 0x20}, {"@ＶＺ特殊２１１", 0x10},
    {"ＶＺ特殊２１２", 0x20}, {"@ＶＺ特殊２１２", 0x10}, {"ＶＺ特殊２１３", 0x20}, {"@ＶＺ特殊２１３", 0x10},
};
}  // namespace faces

}  // namespace printfiles
