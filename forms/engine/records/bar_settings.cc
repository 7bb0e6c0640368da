// The bar code settings from the printer information's coded values.
#include "forms/engine/records/bar_settings.h"

#include "forms/engine/session/printer_keys.h"

namespace formengine {
namespace {

// Indexes of the keywords in the table's coded values.
constexpr int kBarGap = 147;
constexpr int kBarRatio = 148;
constexpr int kBarQuietZone = 149;
// The first of four consecutive indexes; the other three are reached by adding 1 to 3.
constexpr int kBarFnc1 = 159;
constexpr int kBar128Length = 176;
constexpr int kBarQrLength = 184;
constexpr int kBarNoCheck128 = 225;
constexpr int kBarPdfLength = 233;
constexpr int kBarMaxiLength = 234;
constexpr int kBarArrangement = 245;

// "ALL" 0, "LEN" 1, "NL1" 2, "NL2" 3.
BarLength common_mode(int32_t code) {
  // A negative "not set" code also falls to the default and keeps all the data.
  switch (code) {
    case 1: return BarLength::kPrefixed;
    case 2: return BarLength::kToFirstZero;
    case 3: return BarLength::kNoTrailingZeros;
    default: return BarLength::kAll;
  }
}

// "NL1" 1, "ALL" 2, "LEN" 3, "NL2" 4; 0 not given.
BarLength qr_mode(int32_t code) {
  // The numbering differs from `common_mode`: code 2 means all data here but up to the first zero
  // there, so the two cannot be exchanged.
  switch (code) {
    case 1: return BarLength::kToFirstZero;
    case 2: return BarLength::kAll;
    case 3: return BarLength::kPrefixed;
    case 4: return BarLength::kNoTrailingZeros;
    default: return BarLength::kNotGiven;
  }
}

}  // namespace

BarSettings bar_settings(const Zelct* s) {
  BarSettings b;
  const PrintInfTbl* info = s->printer_info;
  // Without printer information the caller gets the defaults of `BarSettings`.
  if (info == nullptr) return b;
  auto code = [info](int index) { return info->codes[index]; };
  // Negative and zero codes both become 0, the "not set" value.
  for (int i = 0; i < 4; ++i) b.fnc[i] = static_cast<uint8_t>(code(kBarFnc1 + i) > 0 ? code(kBarFnc1 + i) : 0);
  b.code128 = common_mode(code(kBar128Length));
  b.qr = qr_mode(code(kBarQrLength));
  b.pdf417 = common_mode(code(kBarPdfLength));
  b.maxicode = common_mode(code(kBarMaxiLength));
  b.gap = code(kBarGap) > 0 ? code(kBarGap) : 0;
  // Each half is checked alone, and one outside 1 to 99 becomes 0. A stored "0205" arrives as 2
  // and 5.
  b.ratio[0] = static_cast<uint8_t>(code(kBarRatio) > 0 && code(kBarRatio) < 100 ? code(kBarRatio) : 0);
  b.ratio[1] = static_cast<uint8_t>(info->bar_wide_ratio > 0 && info->bar_wide_ratio < 100 ? info->bar_wide_ratio : 0);
  b.quiet_zone = static_cast<uint8_t>(code(kBarQuietZone) == 1 || code(kBarQuietZone) == 2 ? code(kBarQuietZone) : 0);
  b.no_check_128 = code(kBarNoCheck128) == 1;
  b.arrange_left = code(kBarArrangement) == 1;
  b.record_control_first = code(printerinfo_index::kReccntlprior) == 1;
  return b;
}

uint8_t item_byte(const form_model::PMedItem& item, uint32_t offset) {
  // `small` starts at record offset 112. The lower bound must be tested first, because the
  // unsigned subtraction would wrap; offsets outside the tail read 0.
  if (offset < 112 || offset - 112 >= form_model::kSmallTail) return 0;
  return item.small[offset - 112];
}

uint16_t item_u16(const form_model::PMedItem& item, uint32_t offset) {
  // The low byte comes first: 0x34, 0x12 gives 0x1234.
  return static_cast<uint16_t>(item_byte(item, offset) | item_byte(item, offset + 1) << 8);
}

uint32_t item_u32(const form_model::PMedItem& item, uint32_t offset) {
  // The cast before the shift keeps a high half of 0x8000 or more out of the sign bit of an `int`.
  return item_u16(item, offset) | static_cast<uint32_t>(item_u16(item, offset + 2)) << 16;
}

}  // namespace formengine
