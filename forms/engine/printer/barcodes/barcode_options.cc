// The option records of the linear symbols: the bar code library's
// BarCodeOptions2 filled from a basic or an extended item and the
// session's bar code defaults, the micrometre widths of the Code 39 form,
// the bar height table of the basic items and the data buffer.
#include <cstring>

#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/records/barcode_data.h"

namespace formengine {
namespace {

using namespace barsymbols;

constexpr uint32_t kInvalidRatio = result_code("9K", 0x02B0);
// Includes the check digit, which sits at index 43.
constexpr uint32_t kPaymentLength = 44;

bool ratio_type(uint32_t type) {
  return type == kTypeNw7 || type == kTypeCode39 || type == kTypeItf || type == kTypeIndustrial2of5 ||
         type == kTypeItf14 || type == kTypeItf16;
}
// The types that take add-on digits and, unless the item turns it off, the bar extension.
bool add_on_type(uint32_t type) {
  return type == kTypeItf14 || type == kTypeItf16 || type == kTypeEan13 || type == kTypeUpcA || type == kTypeUpcE;
}

// A narrow:wide ratio into the ratio word, the module width held to a
// multiple of the narrow term when it is given: false when invalid.
bool set_ratio(uint32_t narrow, uint32_t wide, BarCodeOptions& o, bool round_width) {
  // No ratio given is valid: the flag stays off and the module width is left as it is.
  if (narrow == 0 && wide == 0) return true;
  // The upper limit also keeps both terms within the one byte each has in the ratio word.
  if (narrow < 1 || narrow > wide || wide > 99) return false;
  uint32_t pair[2] = {narrow, wide};
  ExZqNumReduce(pair);
  o.flags |= kFlagElementRatio;
  // The narrow term goes in the high byte: 2 and 5 become 0x0205.
  o.element_ratio = static_cast<uint16_t>(pair[0] << 8 | pair[1]);
  if (round_width) {
    const int32_t n = static_cast<int32_t>(pair[0]);
    // Rounds down, but never below the narrow term: with a term of 2, a width of 7 becomes 6 and a
    // width of 1 becomes 2. The width must therefore be set before this call.
    o.module_width = o.module_width <= n ? n : o.module_width / n * n;
  }
  return true;
}

// The tail both modes share.
void common_tail(uint32_t type, uint8_t flags, const Ditbl* ditbl, BarCodeOptions& o) {
  constexpr uint32_t kAlwaysCheck = kTypeEan1 | kTypeEan2 | kTypeEan13 | kTypeCode128 | kTypeItf14 | kTypeItf16 |
                                    kTypeUpcA | kTypeUpcE | kTypeGs1_128Payment;
  // Types are single bits, so the mask test means membership. Types outside the mask get the check
  // digit unless item flag 0x01 is set, except NW7, which never gets it here.
  if ((type & kAlwaysCheck) == type || (type != kTypeNw7 && (flags & 0x01) == 0)) o.flags |= kFlagAddCheck;
  if (type == kTypeCode39 || type == kTypeItf || type == kTypeIndustrial2of5 || type == kTypeItf14 ||
      type == kTypeItf16)
    o.flags |= kFlagAddStartStop;
  // Suppressed text wins: the leading digit of the EAN types is considered only when text is
  // printed, and flag 0x04 turns it off.
  if (flags & 0x02) o.flags |= kFlagNoText;
  else if ((type == kTypeEan2 || type == kTypeEan13) && (flags & 0x04) == 0) o.flags |= kFlagEanLeadingDigit;
  if (type == kTypeGs1_128Payment) o.flags |= kFlagAtOrigin;
  if (ditbl->printer.bars.quiet_byte == 0) o.flags |= kFlagQuietZonesCount;
}

// The -1 travels back through zqfwr040_SetBarParam, and both commands then skip the item and go on
// with the job.
int32_t refuse_ratio(ZqErrCtx* ctx) {
  keep_bar_error(ctx, kInvalidRatio, 0, "zqfwr040_SetBarParam");
  bar_trace(ctx, "zqfwr040_SetBarParam", "zqfwr040_SetBarParam", __LINE__);
  return -1;
}

// Options of a basic item, where the ratio, the gap and the text switch come from the session
// defaults and only the check digit and text flags from the item.
int32_t basic_options(const ZqBarItem* item, BarCodeOptions& o, uint32_t type, int32_t m, ZqErrCtx* ctx,
                      Ditbl* ditbl) {
  const BarDefaults& d = ditbl->printer.bars;
  o.flags = kFlagModuleWidth | kFlagAtOrigin | kFlagBarsOnly;
  if (type == kTypeNw7) o.flags |= kFlagGapInPattern;
  // m is in 1/1440 inch: 18 at 600 dpi gives 7 pixels, which a default ratio of 2:5 then lowers to
  // 6.
  o.module_width = m * dpi_x(ditbl) / 1440;
  if (type == kTypeCode39) {
    o.flags |= kFlagCharacterGap;
    o.character_gap = o.module_width;
  }
  if (ratio_type(type) && !set_ratio(d.ratio[0], d.ratio[1], o, true)) return refuse_ratio(ctx);
  if (d.text_switch == 1) o.flags &= ~kFlagBarsOnly;
  // A session gap replaces the one set above. For NW7 the gap-in-pattern flag has to go, since the
  // gap is now given explicitly.
  if ((type == kTypeNw7 || type == kTypeCode39) && d.gap != 0) {
    o.flags |= kFlagCharacterGap;
    o.character_gap = bar_pixels(d.gap, dpi_x(ditbl));
    if (type == kTypeNw7) o.flags &= ~kFlagGapInPattern;
  }
  common_tail(type, item->flags, ditbl, o);
  return 0;
}

int32_t extended_options(const ZqBarItemEx* item, BarCodeOptions2* options, uint32_t type, char* data,
                         uint32_t* length, int32_t* add_on, ZqErrCtx* ctx, Ditbl* ditbl) {
  // This type is filled completely by its own routine: no add-on, no ratio check and no common
  // tail, and the length stays unchanged.
  if (type == kTypeCode39DataIdLenient) return zqfwr_SetBarParamUm(ditbl, item, options);
  const BarDefaults& d = ditbl->printer.bars;
  BarCodeOptions& o = options->options;
  const bool turned = item->rotation == 1 || item->rotation == 3;
  if (item->rotation != 0) {
    o.flags |= kFlagRotation;
    o.rotation = bar_angle(item->rotation);
  }
  if (add_on_type(type)) {
    if ((item->flags & 0x80) != 0 && item->add_on_length > 0) {
      char digits[kBarAddOnLimit + 1] = {};
      std::memcpy(digits, item->add_on, item->add_on_length);
      // The add-on follows the main data directly, so 13 digits and 5 more give a length of 18.
      // The caller's buffer reserves this room plus a NUL and is zero-filled, so the text stays
      // terminated. The add-on length must already be checked against the limit. Setting add_on
      // makes the caller use the multi-symbol draw.
      std::memcpy(data + *length, digits, item->add_on_length);
      *length += item->add_on_length;
      *add_on = 1;
    }
    if ((item->flags & 0x40) == 0) {
      o.flags |= kFlagExtension;
      // 270/1440 inch in vertical pixels, 112 at 600 dpi.
      o.extension = dpi_y(ditbl) * 270 / 1440;
    }
  }
  if (item->options & 0x01) o.flags |= kFlagHideCheck;
  const int32_t u = item->module_width;
  if (u != 0) {
    o.flags |= kFlagModuleWidth | kFlagAtOrigin;
    if (type == kTypeNw7) o.flags |= kFlagGapInPattern;
    o.module_width = bar_pixels(u, turned ? dpi_y(ditbl) : dpi_x(ditbl));
    if (type == kTypeCode39) {
      o.flags |= kFlagCharacterGap;
      o.character_gap = o.module_width;
    }
  }
  if (ratio_type(type)) {
    // A ratio in tenths takes precedence over the narrow and wide pair: 25 stands for 10:25.
    // Values from 1 to 9 or above 99 are refused by the range check. The width is rounded only
    // when the item gave one.
    const bool valid = item->ratio_tenths != 0 ? set_ratio(10, item->ratio_tenths, o, u != 0)
                                               : set_ratio(item->ratio_narrow, item->ratio_wide, o, u != 0);
    if (!valid) return refuse_ratio(ctx);
  }
  if (type != kTypeGs1_128Payment && (item->text_mode == 2 || (item->text_mode == 0 && u != 0)))
    o.flags |= kFlagBarsOnly;
  if ((type == kTypeNw7 || type == kTypeCode39) && item->gap != 0) {
    o.flags |= kFlagCharacterGap;
    o.character_gap = bar_pixels(item->gap, u != 0 && turned ? dpi_y(ditbl) : dpi_x(ditbl));
    if (type == kTypeNw7) o.flags &= ~kFlagGapInPattern;
  }
  if (type == kTypeGs1_128 && d.gs1_switch == 0) o.flags |= kFlagGs1LegacyTable;
  if (type == kTypeGs1_128Payment) {
    // A correction mode takes precedence over a single value. Either one sets the corrections
    // flag, and the caller refuses such an item unless the device allows corrections.
    if (d.correction_mode != 0) {
      o.flags |= kFlagCorrections;
      options->correction_mode = d.correction_mode;
    } else if (d.correction_value != 0) {
      const int16_t v = d.correction_value;
      o.flags |= kFlagCorrections;
      options->correction_mode = 0x80000000;
      for (int i = 0; i < 4; ++i) {
        // Bars and spaces get opposite amounts, so a value of 2 gives -2 for each bar entry and 2
        // for each space entry.
        options->bar_corrections[i] = static_cast<int16_t>(-v);
        options->space_corrections[i] = v;
      }
      options->correction_base = static_cast<uint16_t>(v);
    }
    if (d.payment_flag == 1) o.flags |= kFlagOffscreen;
  }
  // With a module width this flag is already set above; here the item option asks for it without
  // one.
  if (u == 0 && (item->options & 0x02) != 0) o.flags |= kFlagAtOrigin;
  common_tail(type, item->flags, ditbl, o);
  return 0;
}

}  // namespace

}  // namespace formengine

using namespace formengine;
using namespace barsymbols;

// Mode 0 reads the item as a ZqBarItem, any other mode as a ZqBarItemEx; a wrong mode would
// misread the record. Only mode 0 uses module_width, and only the extended mode uses data, length
// and add_on, so a basic caller may pass null for the last two.
extern "C" int32_t zqfwr040_SetBarParam(int32_t mode, const void* item, BarCodeOptions2* options, uint32_t type,
                                        int32_t module_width, char* data, uint32_t* length, int32_t* add_on,
                                        ZqErrCtx* ctx, Ditbl* ditbl) {
  // The fillers mostly add flags and leave unused fields alone, so the record must start at zero.
  std::memset(options, 0, sizeof *options);
  if (add_on != nullptr) *add_on = 0;
  if (mode == 0)
    return basic_options(static_cast<const ZqBarItem*>(item), options->options, type, module_width, ctx, ditbl);
  return extended_options(static_cast<const ZqBarItemEx*>(item), options, type, data, length, add_on, ctx, ditbl);
}

// Only adds to the flags, so the record must be cleared before the call.
extern "C" int32_t zqfwr_SetBarParamUm(Ditbl* ditbl, const ZqBarItemEx* item, BarCodeOptions2* options) {
  BarCodeOptions& o = options->options;
  const bool turned = item->rotation == 1 || item->rotation == 3;
  if (item->rotation != 0) {
    o.flags |= kFlagRotation;
    o.rotation = bar_angle(item->rotation);
  }
  const int32_t r = turned ? dpi_y(ditbl) : dpi_x(ditbl);
  // A width in micrometres to whole pixels (8 bits), one pixel more when
  // that comes back below 125 µm and one less above 250 µm.
  auto pixels = [r](uint8_t micrometres) {
    // At 600 dpi, 120 µm truncates to 2 pixels, which is 85 µm, so it becomes 3; 255 µm gives 6
    // pixels, or 254 µm, so it becomes 5. The correction is a single step, not a loop.
    int32_t width = static_cast<uint8_t>(micrometres * r / 25400);
    // Guards the division by the resolution below.
    if (r <= 0) return width;
    const int32_t back = (width * 25400 + r / 2) / r;
    if (back < 125) ++width;
    else if (back > 250) --width;
    return width;
  };
  o.flags |= kFlagModuleWidth | kFlagCharacterGap | kFlagElementRatio | kFlagAtOrigin | kFlagAltGlyphs;
  o.module_width = pixels(item->micrometres[1]);
  o.character_gap = pixels(item->micrometres[2]);
  // Despite the array's name, entry 0 is the wide term in tenths of the narrow one: 25 means 2.5.
  uint32_t pair[2] = {10, item->micrometres[0]};
  ExZqNumReduce(pair);
  o.element_ratio = static_cast<uint16_t>(pair[0] << 8 | pair[1]);
  if (item->flags & 0x02) o.flags |= kFlagNoText;
  if ((item->micrometres[3] & 0x80) == 0) o.flags |= kFlagBarsOnly;
  return 0;
}

// Returns hundredths of an inch: a height of 7200 gives 100. The result is one byte, so the caller
// must first refuse heights whose quotient exceeds 255. A height of 0 selects the table, by module
// width for the row and by kind for the column.
extern "C" uint8_t zqfwr_BarHeight(int32_t height, int32_t vertical_dpi, int32_t m, uint8_t kind) {
  if (height != 0) return static_cast<uint8_t>(height / 72);
  const int column = kind == 2 ? 0 : kind == 3 ? 1 : 2;
  static constexpr uint8_t kRows[][3] = {{90, 72, 60}, {62, 53, 50}, {117, 93, 70},
                                         {130, 104, 75}, {144, 115, 80}, {173, 138, 90}};
  // The row for any module width not listed below. For m 24 the resolution decides too: kind 3
  // gets 104 at 180 dpi and 93 otherwise.
  int row = 5;
  if (m == 9 || m == 14 || m == 16 || m == 18) row = 0;
  else if (m == 12) row = 1;
  else if (m == 24) row = vertical_dpi == 180 ? 3 : 2;
  else if (m == 27) row = 3;
  else if (m == 30) row = 4;
  return kRows[row][column];
}

extern "C" uint32_t zqfwr_BarData(Ditbl*, uint32_t type, const uint8_t* data, uint32_t length, char* buffer,
                                  uint32_t size) {
  std::memset(buffer, 0, size);
  // At most size bytes are copied; a terminating NUL remains only if the buffer is larger than the
  // data.
  std::memcpy(buffer, data, length < size ? length : size);
  // A full-length payment code whose last place is NUL or a space gets its check digit from the
  // first 43 characters; any other last character is kept. This runs before the extended item's
  // NUL check, which would otherwise refuse the empty place.
  if (type == kTypeGs1_128Payment && length == kPaymentLength &&
      (buffer[kPaymentLength - 1] == '\0' || buffer[kPaymentLength - 1] == ' '))
    buffer[kPaymentLength - 1] = Zqcwr_CheckDigit10(buffer, kPaymentLength - 1);
  // A non-zero result tells the caller to draw by count, so these two types may contain NUL bytes.
  // For 0 an extended item is drawn as NUL-terminated text and refused if its data contains a NUL.
  return type == kTypeCode128 || type == kTypeGs1_128 ? length : 0;
}
