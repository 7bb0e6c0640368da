// The bar code commands of the printer device: command 66 (a basic item)
// and command 67 (an extended item) drawn as linear symbols by the bar code
// library at the current position, or handed to the postal, POSTNET and
// two-dimensional routines. Only the print-abort check fails a command; any
// other failure keeps the session's first kept error and the job goes on.
#include <cstring>

#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/device/printer_device.h"

namespace formengine {
namespace {

using namespace barsymbols;

constexpr uint32_t kDrawData = result_code("44", 0x02B2);
constexpr uint32_t kCorrectionRefused = result_code("9K", 0x02B2);
constexpr uint32_t kNoMemory = result_code("21", 0x02B7);
constexpr uint32_t kPaymentMillimetres = 600;  // tenths of a millimetre: 60 mm

// The bar-code-drawn byte and the print-abort check: -1 with "92" when the
// job is aborted.
int32_t common_start(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* routine) {
  dev->bars.drawn = 1;
  if (zqfwr360_brkchk(ditbl, dev) != 1) return 0;
  set_error(ctx, result_code("92", 0x12B0), routine);
  bar_trace(ctx, routine, "zqfwr360_brkchk", __LINE__);
  return -1;
}

bool has_nul(const uint8_t* data, uint32_t length) { return std::memchr(data, 0, length) != nullptr; }

// The library bound and the type supported: false (the error kept when the
// library cannot be bound; an unsupported type is only traced).
bool library_ready(ZqErrCtx* ctx, WinDevtbl* dev, uint32_t type, const char* routine) {
  if (!bar_library_bound(ctx, dev, routine)) return false;
  const uint32_t supported = reinterpret_cast<GetFuncEntry>(dev->bars.entries[kGetFunc])();
  if ((supported & type) != 0) return true;
  bar_trace(ctx, routine, "FBarCodeGetFunc", __LINE__, type);
  return false;
}

uint32_t basic_type(uint8_t kind) {
  switch (kind) {
    case 1: return kTypeNw7;
    case 2: return kTypeEan2;
    case 3: return kTypeEan1;
    case 4: return kTypeCode39;
    case 5: return kTypeIndustrial2of5;
    default: return kTypeItf;
  }
}

uint32_t extended_type(uint8_t code) {
  switch (code) {
    case 1: return kTypeNw7;
    case 2: return kTypeEan2;
    case 3: return kTypeEan1;
    case 4: return kTypeCode39;
    case 5: return kTypeIndustrial2of5;
    case 6: return kTypeItf;
    case 7: return kTypeItf14;
    case 9: return kTypeGs1_128;
    case 10: return kTypeGs1_128Payment;
    case 11: return kTypeCode39DataIdLenient;
    case 194: return kTypeUpcA;
    case 195: return kTypeUpcE;
    case 197: return kTypeEan13;
    case 198: return kTypeCode128;
    default: return kTypeItf16;
  }
}

// The symbols that are not linear go to their own routines; 1 drawn.
int32_t other_symbol(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ZqBarItemEx& item) {
  if (item.code == 209) return zqfwr050_wrpst(ctx, ditbl, dev, &item);
  if (item.code <= 215) return zqfwr100_wruspost(ctx, ditbl, dev, &item);
  if (item.code <= 218) return zqfwr101_wr2dbar(ctx, ditbl, dev, &item);
  if (item.code == 219) return zqfwr102_wrpdfbar(ctx, ditbl, dev, &item);
  return zqfwr103_wrmaxibar(ctx, ditbl, dev, &item);
}

// The data buffer of an extended item: its length, the add-on digits and
// a NUL; freed when the scope ends.
class BarBuffer {
 public:
  explicit BarBuffer(uint32_t size) : size_(size) {
    handle_ = ExZqMemAlloc(size, &error_);
    if (handle_ != nullptr) data_ = static_cast<char*>(ExZqMemLock(handle_, &error_));
  }
  ~BarBuffer() {
    if (data_ != nullptr) ExZqMemUnlock(handle_);
    if (handle_ != nullptr) ExZqMemFree(handle_);
  }
  BarBuffer(const BarBuffer&) = delete;
  BarBuffer& operator=(const BarBuffer&) = delete;
  char* data() const { return data_; }
  uint32_t size() const { return size_; }
  uint32_t error() const { return error_; }

 private:
  MemHandle handle_ = nullptr;
  char* data_ = nullptr;
  uint32_t size_;
  uint32_t error_ = 0;
};

// The rectangle of an extended linear symbol from the current position;
// false when the size of the Code 39 form cannot be had.
bool extended_rect(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ZqBarItemEx& item, uint32_t type,
                   const char* data, BarCodeOptions2* options, BarCodeRect* rect, const char* routine) {
  const bool turned = item.rotation == 1 || item.rotation == 3;
  const int32_t left = bar_pixels(dev->current_x, dpi_x(ditbl));
  const int32_t top = bar_pixels(dev->current_y, dpi_y(ditbl));
  const int32_t w = bar_pixels(item.width, dpi_x(ditbl));
  const int32_t h = bar_pixels(item.height, dpi_y(ditbl));
  int32_t length = 0;
  if (type == kTypeCode39DataIdLenient) {
    uint16_t error = 0;
    BarCodeOptions2 copy = *options;
    length = reinterpret_cast<GetSize2Entry>(dev->bars.entries[kGetSize2])(static_cast<Hdc>(dev->draw_dc), type,
                                                                           data, &copy, &error);
    if (length == 0) {
      keep_bar_error(ctx, bar_library_code(error, kDrawData, result_code("47", 0x02B1)), error, routine);
      bar_trace(ctx, routine, "dv_bcodsize", __LINE__, error);
      return false;
    }
  } else if (type == kTypeGs1_128Payment) {
    length = ((turned ? dpi_y(ditbl) : dpi_x(ditbl)) * static_cast<int32_t>(kPaymentMillimetres) + 127) / 254;
  }
  *rect = {left, top, left + w - 1, top + h - 1};
  if (length != 0) {
    if (turned) rect->bottom = top + length - 1;
    else rect->right = left + length - 1;
  }
  return true;
}

int32_t draw_extended(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ZqBarItemEx& item, const char* routine) {
  const uint32_t type = extended_type(item.code);
  if (!library_ready(ctx, dev, type, routine)) return 0;
  BarBuffer buffer(item.length + kBarAddOnLimit + 1);
  if (buffer.data() == nullptr) {
    keep_bar_error(ctx, kNoMemory, buffer.error(), routine);
    bar_trace(ctx, routine, "ExZqMemAlloc || ExZqMemLock", __LINE__, buffer.error());
    return 0;
  }
  uint32_t counted = zqfwr_BarData(ditbl, type, item.data, item.length, buffer.data(), buffer.size());
  // Data drawn up to its NUL would print a shorter symbol.
  if (counted == 0 && has_nul(reinterpret_cast<const uint8_t*>(buffer.data()), item.length))
    return refuse_bar_item(ctx, routine, "zqfwr_BarData", __LINE__);
  BarCodeOptions2 options;
  uint32_t length = item.length;
  int32_t add_on = 0;
  if (zqfwr040_SetBarParam(1, &item, &options, type, 0, buffer.data(), &length, &add_on, ctx, ditbl) != 0) {
    bar_trace(ctx, routine, "zqfwr040_SetBarParam", __LINE__);
    return 0;
  }
  if (counted != 0) counted = length;
  if ((options.options.flags & kFlagCorrections) != 0 && dev->bars.correction_allowed == 0) {
    keep_bar_error(ctx, kCorrectionRefused, 0, routine);
    bar_trace(ctx, routine, "zqfwr040_SetBarParam", __LINE__);
    return 0;
  }
  const BarDrawState state(dev->draw_dc);
  if (!bar_state_ready(ctx, state, kDrawData, routine)) return 0;
  BarCodeRect rect;
  if (!extended_rect(ctx, ditbl, dev, item, type, buffer.data(), &options, &rect, routine)) return 0;
  const auto dc = static_cast<Hdc>(dev->draw_dc);
  uint16_t error = 0;
  int32_t drawn = 0;
  if (add_on != 0) {
    BarCodeMultiRequest request{};
    request.main = options.options;
    request.add_on = options.options;
    if (zqfwr107_BcdArea(1, ctx, ditbl, dev, &item, type, 0, buffer.data(), &request, &rect) == 0) {
      bar_trace(ctx, routine, "zqfwr107_BcdArea", __LINE__);
      return 0;
    }
    drawn = reinterpret_cast<MultiDrawEntry>(dev->bars.entries[kMultiDraw])(dc, &rect, type, buffer.data(),
                                                                           &request, &error);
  } else {
    if (zqfwr107_BcdArea(0, ctx, ditbl, dev, &item, type, counted, buffer.data(), &options, &rect) == 0) {
      bar_trace(ctx, routine, "zqfwr107_BcdArea", __LINE__);
      return 0;
    }
    drawn = counted != 0 ? reinterpret_cast<Draw2ExEntry>(dev->bars.entries[kDraw2Ex])(dc, &rect, type, buffer.data(),
                                                                                     counted, &options, &error)
                         : reinterpret_cast<Draw2Entry>(dev->bars.entries[kDraw2])(dc, &rect, type, buffer.data(),
                                                                                 &options, &error);
  }
  if (drawn == 0) {
    keep_bar_error(ctx, bar_library_code(error, kDrawData, result_code("47", 0x02B1)), error, routine);
    bar_trace(ctx, routine, "dv_bcodmdraw || dv_bcoddraw", __LINE__, error);
  }
  return 0;
}

}  // namespace

}  // namespace formengine

using namespace formengine;
using namespace barsymbols;

extern "C" int32_t zqfwr049_wrbcd(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const void* bytes, uint32_t size) {
  const char* routine = "zqfwr049_wrbcd";
  if (common_start(ctx, ditbl, dev, routine) != 0) return -1;
  ZqBarItem item;
  if (!read_bar_item(bytes, size, &item)) return refuse_bar_item(ctx, routine, "ZqBarItem", __LINE__);
  // The module width and the bar height are 8-bit values of 1/1440 and
  // 1/100 inch, the data a 64-byte buffer: what does not fit is refused
  // rather than drawn as another symbol.
  if (item.length > kBarDataLimit || has_nul(item.data, item.length) || item.module_width < 0 ||
      item.module_width / 5 > 255 || item.height < 0 || item.height / 72 > 255)
    return refuse_bar_item(ctx, routine, "ZqBarItem", __LINE__);
  const uint32_t type = basic_type(item.kind);
  if (!library_ready(ctx, dev, type, routine)) return 0;
  const int32_t m = item.module_width != 0 ? item.module_width / 5 : 18;
  const int32_t h = zqfwr_BarHeight(item.height, dpi_y(ditbl), m, item.kind);
  BarCodeRect rect;
  rect.left = bar_pixels(dev->current_x, dpi_x(ditbl)) - 1;
  rect.top = bar_pixels(dev->current_y, dpi_y(ditbl)) - 1;
  rect.right = rect.left + bar_pixels(dev->session->work.fld_width, dpi_x(ditbl));
  rect.bottom = rect.top + h * dpi_y(ditbl) / 100;
  char data[kBarDataLimit + 1];
  zqfwr_BarData(ditbl, type, item.data, item.length, data, sizeof data);
  BarCodeOptions2 options;
  if (zqfwr040_SetBarParam(0, &item, &options, type, m, data, nullptr, nullptr, ctx, ditbl) != 0) {
    bar_trace(ctx, routine, "zqfwr040_SetBarParam", __LINE__);
    return 0;
  }
  const auto dc = static_cast<Hdc>(dev->draw_dc);
  uint16_t error = 0;
  BarCodeOptions2 copy = options;
  const int32_t length = reinterpret_cast<GetSize2Entry>(dev->bars.entries[kGetSize2])(dc, type, data, &copy, &error);
  if (length > rect.right - rect.left + 1) options.options.flags &= ~kFlagModuleWidth;
  int32_t drawn = 0;
  {
    const BarDrawState state(dev->draw_dc);
    if (!bar_state_ready(ctx, state, kDrawData, routine)) return 0;
    error = 0;
    drawn = reinterpret_cast<Draw2Entry>(dev->bars.entries[kDraw2])(dc, &rect, type, data, &options, &error);
  }
  if (drawn == 0) {
    keep_bar_error(ctx, bar_library_code(error, kDrawData, result_code("47", 0x02B0)), error, routine);
    bar_trace(ctx, routine, "dv_bcoddraw", __LINE__, error);
  }
  return 0;
}

extern "C" int32_t zqfwr030_wrrbc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const void* bytes, uint32_t size) {
  const char* routine = "zqfwr030_wrrbc";
  if (common_start(ctx, ditbl, dev, routine) != 0) return -1;
  ZqBarItemEx item;
  // The data is read within the command only; the add-on within its five
  // digits; a rotation outside the four codes has no angle.
  if (!read_bar_item_ex(bytes, size, &item) || item.add_on_length > kBarAddOnLimit || item.rotation > 3)
    return refuse_bar_item(ctx, routine, "ZqBarItemEx", __LINE__);
  if (item.code >= 209 && item.code <= 220) {
    if (other_symbol(ctx, ditbl, dev, item) == 0) bar_trace(ctx, routine, "zqfwr030_wrrbc", __LINE__, item.code);
    return 0;
  }
  return draw_extended(ctx, ditbl, dev, item, routine);
}
