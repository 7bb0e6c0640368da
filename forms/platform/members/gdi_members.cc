// Drawing members on platform/gdi: device contexts (printers through the
// platform's printer services), objects, copies and pages. They take the API
// lock only on the legacy platform.
#include <cstring>
#include <string>
#include <string_view>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "forms/platform/members/bitmap_state.h"
#include "forms/platform/members/driver_forms.h"
#include "forms/platform/members/printer_documents.h"
#include "forms/platform/members/printer_setup.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"
#include "platform/print/printers.h"

using namespace printplatform;
using platform::gdi::DeviceContext;

namespace {

constexpr uint32_t kSourceCopy = 0x00CC0020;
constexpr uint32_t kInvalidColor = 0xFFFFFFFF;

DeviceContext* as_dc(void* dc) { return static_cast<DeviceContext*>(dc); }

// The setup of the printer of that name for a settings record; the
// printer's own name in `found`. False with the call error set.
bool setup_of(std::string_view name, const printplatform::DevMode* record, PrinterSetup& setup, std::string& found) {
  auto printer = platform::print::printer_named(name);
  if (!printer) {
    set_call_error(kErrorInvalidPrinterName);
    return false;
  }
  if (const uint32_t failure = printer_setup(*printer, record, setup); failure != 0) {
    set_call_error(failure);
    return false;
  }
  found = printer->name;
  return true;
}

// A printer's device context, its sheet, margins and resolution from the
// printer's page defaults with the settings record's fields over them.
DeviceContext* printer_context(const char* device, const printplatform::DevMode* record) {
  PrinterSetup setup;
  std::string name;
  if (!setup_of(device == nullptr ? "" : device, record, setup, name)) return nullptr;
  DeviceContext* dc = DeviceContext::create_printer(setup.page);
  if (dc == nullptr) {
    set_call_error_from_system();
    return nullptr;
  }
  remember_printer(dc, name, setup.job);
  attach_driver_form(dc, record);
  return dc;
}

// A printer's context takes the record's sheet for its next page and its
// job settings for its next print job.
bool reset_printer_context(DeviceContext* dc, const printplatform::DevMode* record) {
  const std::string printer = printer_of(*dc);
  if (printer.empty() || record == nullptr) return true;
  PrinterSetup setup;
  std::string name;
  if (!setup_of(printer, record, setup, name)) return false;
  if (!dc->set_printer_page(setup.page)) {
    set_call_error(kErrorInvalidParameter);
    return false;
  }
  attach_driver_form(dc, record);
  return reset_job_options(*dc, setup.job) == 0;
}

bool is_display(const char* driver) { return driver != nullptr && strcasecmp(driver, "DISPLAY") == 0; }

}  // namespace

PRINTPLATFORM_API void* ExApi_CreateDC(const char* driver, const char* device, const char*, const void* record,
                                       uint32_t* error) {
  Rule rule = legacy("ExApi_CreateDC", FailureTest::kZero);
  rule.also_retried[0] = 2;
  rule.also_retried[1] = 122;
  return wrapped_call(rule, error, [&]() -> DeviceContext* {
    if (is_display(driver)) return DeviceContext::create_image(1024, 768);
    return printer_context(device, static_cast<const printplatform::DevMode*>(record));
  });
}

// A printer's context takes the settings record for the pages to come; a
// change of copies, sides or paper source within a started document goes
// on in a new print job. Never retried on Windows 95, 98 and Me; a failed
// platform query counts as a platform that retries.
PRINTPLATFORM_API void* ExApi_ResetDC(void* dc, const void* record, uint32_t* error) {
  uint32_t ignored = 0;
  const int32_t platform_class = ExZqEnvPlatform(nullptr, nullptr, nullptr, &ignored);
  Rule rule = legacy("ExApi_ResetDC", FailureTest::kZero);
  rule.retry = platform_class != 0 && platform_class != 1;
  return wrapped_call(rule, error, [&]() -> void* {
    if (dc == nullptr) {
      set_call_error(kErrorInvalidHandle);
      return nullptr;
    }
    return reset_printer_context(as_dc(dc), static_cast<const printplatform::DevMode*>(record)) ? dc : nullptr;
  });
}

PRINTPLATFORM_API void* ExApi_CreateCompatibleDC(void* dc, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CreateCompatibleDC", FailureTest::kZero), error, [&] {
    DeviceContext* memory = DeviceContext::create_memory(as_dc(dc));
    if (memory == nullptr) set_call_error_from_system();
    return memory;
  });
}

PRINTPLATFORM_API void* ExApi_CreateCompatibleBitmap(void* dc, int32_t width, int32_t height, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CreateCompatibleBitmap", FailureTest::kZero), error, [&] {
    auto* bitmap = platform::gdi::create_compatible_bitmap(as_dc(dc), width, height);
    if (bitmap == nullptr) set_call_error_from_system();
    return bitmap;
  });
}

PRINTPLATFORM_API int32_t ExApi_DeleteDC(void* dc, uint32_t* error) {
  return wrapped_call(legacy("ExApi_DeleteDC", FailureTest::kNotTrue), error, [&]() -> int32_t {
    if (dc == nullptr) {
      set_call_error(kErrorInvalidHandle);
      return 0;
    }
    forget_context(as_dc(dc));
    forget_driver_form(as_dc(dc));
    forget_palette_selection(as_dc(dc));
    DeviceContext::destroy(as_dc(dc));
    return 1;
  });
}

// Stock objects 0 (white brush), 4 (black brush), 5 (null brush), 6 (white
// pen), 7 (black pen), 8 (null pen), 13 (system font) and 15 (the default
// palette).
PRINTPLATFORM_API void* ExApi_GetStockObject(int32_t object, uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetStockObject", FailureTest::kZero), error, [&]() -> void* {
    switch (object) {
      case 0: return platform::gdi::stock_white_brush();
      case 4: return platform::gdi::stock_black_brush();
      case 5: return platform::gdi::stock_null_brush();
      case 6: return platform::gdi::stock_white_pen();
      case 7: return platform::gdi::stock_black_pen();
      case 8: return platform::gdi::stock_null_pen();
      case 13: return platform::gdi::stock_system_font();
      case 15: return default_palette();
      default: return nullptr;
    }
  });
}

PRINTPLATFORM_API void* ExApi_SelectObject(void* dc, void* object, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SelectObject"), error, [&]() -> void* {
    if (dc == nullptr || object == nullptr || is_palette(object)) {  // palettes: ExApi_SelectPalette
      set_call_error(kErrorInvalidHandle);
      return nullptr;
    }
    return as_dc(dc)->select(static_cast<platform::gdi::Object*>(object));
  });
}

PRINTPLATFORM_API int32_t ExApi_DeleteObject(void* object, uint32_t* error) {
  return wrapped_call(legacy("ExApi_DeleteObject", FailureTest::kNotTrue), error, [&]() -> int32_t {
    if (is_palette(object)) return delete_palette(object) ? 1 : 0;
    return platform::gdi::delete_object(static_cast<platform::gdi::Object*>(object)) ? 1 : 0;
  });
}

// Plain copies only, as the drawing layer offers.
PRINTPLATFORM_API int32_t ExApi_BitBlt(void* dc, int32_t x, int32_t y, int32_t width, int32_t height, void* source,
                                       int32_t source_x, int32_t source_y, uint32_t raster_op, uint32_t* error) {
  return wrapped_call(legacy("ExApi_BitBlt", FailureTest::kNotTrue), error, [&]() -> int32_t {
    if (dc == nullptr || source == nullptr || raster_op != kSourceCopy) {
      set_call_error(dc == nullptr || source == nullptr ? kErrorInvalidHandle : 87);
      return 0;
    }
    const bool copied = as_dc(dc)->bit_blt({x, y}, {width, height}, as_dc(source), {source_x, source_y});
    if (!copied) set_call_error_from_system();
    return copied ? 1 : 0;
  });
}

namespace {

// Millimetres of `pixels` at `dpi` pixels per inch.
int32_t millimetres(int32_t pixels, int32_t dpi) {
  return dpi <= 0 ? 0 : static_cast<int32_t>((static_cast<int64_t>(pixels) * 254 + dpi * 5) / (dpi * 10));
}

}  // namespace

// Indexes 88 and 90 (pixels per inch), 8 and 10 (surface), 12 (bits per
// pixel), 110 to 113 (sheet and offsets), and from them 2 (technology: a
// raster printer or display), 4 and 6 (the surface in millimetres) and 14
// (one colour plane). Any other index answers 0.
PRINTPLATFORM_API int32_t ExApi_GetDeviceCaps(void* dc, int32_t index, uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetDeviceCaps"), error, [&]() -> int32_t {
    using platform::gdi::DeviceCap;
    if (dc == nullptr) {
      set_call_error(kErrorInvalidHandle);
      return 0;
    }
    switch (index) {
      case 2: return as_dc(dc)->is_printer() ? 2 : 1;   // DT_RASPRINTER, DT_RASDISPLAY
      case 4:
        return millimetres(as_dc(dc)->device_cap(DeviceCap::kWidthPixels),
                           as_dc(dc)->device_cap(DeviceCap::kPixelsPerInchX));
      case 6:
        return millimetres(as_dc(dc)->device_cap(DeviceCap::kHeightPixels),
                           as_dc(dc)->device_cap(DeviceCap::kPixelsPerInchY));
      case 14: return 1;
      case 8: return as_dc(dc)->device_cap(DeviceCap::kWidthPixels);
      case 10: return as_dc(dc)->device_cap(DeviceCap::kHeightPixels);
      case 12: return as_dc(dc)->device_cap(DeviceCap::kBitsPerPixel);
      case 88: return as_dc(dc)->device_cap(DeviceCap::kPixelsPerInchX);
      case 90: return as_dc(dc)->device_cap(DeviceCap::kPixelsPerInchY);
      case 110: return as_dc(dc)->device_cap(DeviceCap::kPhysicalWidth);
      case 111: return as_dc(dc)->device_cap(DeviceCap::kPhysicalHeight);
      case 112: return as_dc(dc)->device_cap(DeviceCap::kPhysicalOffsetX);
      case 113: return as_dc(dc)->device_cap(DeviceCap::kPhysicalOffsetY);
      default: return 0;
    }
  });
}

PRINTPLATFORM_API uint32_t ExApi_SetTextColor(void* dc, uint32_t color, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SetTextColor", FailureTest::kMinusOne), error, [&]() -> uint32_t {
    if (dc == nullptr) {
      set_call_error(kErrorInvalidHandle);
      return kInvalidColor;
    }
    return as_dc(dc)->set_text_color(color);
  });
}

PRINTPLATFORM_API int32_t ExApi_StartPage(void* dc, uint32_t* error) {
  return wrapped_call(legacy("ExApi_StartPage", FailureTest::kNotPositive), error,
                      [&]() -> int32_t {
    if (dc == nullptr) {
      set_call_error(kErrorInvalidHandle);
      return 0;
    }
    // A driver's form is printed under the page's drawing.
    if (!as_dc(dc)->start_page()) return 0;
    if (!draw_driver_form(*as_dc(dc))) {
      set_call_error(kErrorInvalidParameter);
      return 0;
    }
    return 1;
  });
}

PRINTPLATFORM_API int32_t ExApi_EndPage(void* dc, uint32_t* error) {
  return wrapped_call(legacy("ExApi_EndPage", FailureTest::kNotPositive), error,
                      [&]() -> int32_t {
    if (dc == nullptr) {
      set_call_error(kErrorInvalidHandle);
      return 0;
    }
    return end_document_page(*as_dc(dc));
  });
}
