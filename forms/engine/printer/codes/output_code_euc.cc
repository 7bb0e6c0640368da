// EUC records on the Windows printer device: double-byte characters through
// the EUC converter, the user-defined rows by rule into the Shift JIS user
// rows, the four characters the plane path maps directly, and the
// single-byte characters with and without their single shift.
#include "forms/engine/printer/codes/output_code.h"
#include "forms/engine/printer/codes/output_substitutes.h"

namespace formengine {
namespace {

constexpr uint8_t kSingleShift2 = 0x8E;
constexpr uint8_t kFirstSjisUserRow = 0xF0;
// The user area's form: user characters as 2-byte or as 3-byte codes.
constexpr uint8_t kUserTwoBytes = 1;
constexpr uint8_t kUserThreeBytes = 3;

// The EUC converter, the double-byte substitute when it fails.
void through_euc_converter(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request) {
  if (!iconv_character(dev, dev->iconv_handles[kEucConverter], request->source, request->source_length, request))
    put_jpn_substitute(ditbl, request);
}

}  // namespace

UserArea user_area_rule(uint8_t row, uint8_t cell, uint8_t base, uint8_t out[2]) {
  if (row < base) return UserArea::kNotApplicable;
  const int limit = base > 235 ? 255 : base + 20;
  if (row >= limit) return UserArea::kSubstitute;
  const int d = row - base;
  int sjis_cell = (d % 2 != 0) ? cell - 3 : cell - 97;
  if (sjis_cell >= 0x7F) ++sjis_cell;
  out[0] = static_cast<uint8_t>(kFirstSjisUserRow + d / 2);
  out[1] = static_cast<uint8_t>(sjis_cell);
  return UserArea::kMapped;
}

}  // namespace formengine

using namespace formengine;

extern "C" void zqfwr_EucJpnToSjis(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request) {
  const uint8_t* s = request->source;
  if (request->source_length == 2 && s[0] == 0xF7 && s[1] >= 0xA7 && s[1] <= 0xAA) {
    const uint8_t direct[2] = {0x76, s[1]};
    put_result(request, direct, 2);
    return;
  }
  // A failed conversion leaves nothing of its partial output behind.
  through_euc_converter(ditbl, dev, request);
}

extern "C" void zqfwr_EucJpnConv(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request) {
  const uint8_t* s = request->source;
  const bool mapping = (dev->dev_flags & kDevInstalledIconv) == 0;
  const uint8_t form = dev->kana_shift[0];
  UserArea area = UserArea::kNotApplicable;
  uint8_t mapped[2] = {};
  if (mapping && request->source_length == 2 && form == kUserTwoBytes)
    area = user_area_rule(s[0], s[1], dev->kana_shift[1], mapped);
  else if (mapping && request->source_length == 3 && form == kUserThreeBytes)
    area = user_area_rule(s[1], s[2], dev->kana_shift[1], mapped);
  if (area == UserArea::kMapped) put_result(request, mapped, 2);
  else if (area == UserArea::kSubstitute) put_jpn_substitute(ditbl, request);
  else through_euc_converter(ditbl, dev, request);
}

extern "C" void zqfwr_Euc2JpnToSjis(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request) {
  through_euc_converter(ditbl, dev, request);
}

extern "C" void zqfwr_EucAnkToSjis(Ditbl*, WinDevtbl*, CodeRequest* request) {
  const uint8_t* s = request->source;
  if (request->source_length <= 0) {
    request->result_length = 0;
    return;
  }
  const uint8_t* byte = s[0] == kSingleShift2 && request->source_length > 1 ? s + 1 : s;
  put_result(request, byte, 1);
}

extern "C" void zqfwr_SjisAnkToEuc(Ditbl*, WinDevtbl*, CodeRequest* request) {
  if (request->source_length <= 0) {
    request->result_length = 0;
    return;
  }
  const uint8_t byte = request->source[0];
  if (byte >= 0x80) {
    const uint8_t shifted[2] = {kSingleShift2, byte};
    put_result(request, shifted, 2);
  } else {
    put_result(request, &byte, 1);
  }
}
