// The linear entries of both generations: argument checks, the per-call
// request, the private copy of the data, the switch to device units and the
// dispatch to the symbology routines.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/map_mode_switch.h"
#include "forms/barcode/frame/option_records.h"
#include "forms/barcode/frame/request.h"
#include "forms/barcode/frame/size_limits.h"
#include "forms/barcode/frame/symbology_table.h"

namespace barsymbols {
namespace {

using platform::gdi::MapMode;
using platform::gdi::Point;

void report(uint16_t* error, uint16_t code) {
  if (error != nullptr) *error = code;
}

// Builds the correction block; false when bit 10 asks for corrections with a
// mode that names none of its forms, for a type that takes corrections.
bool build_corrections(const BarCodeOptions2* o, uint32_t type, BarWidthCorrection& c) {
  // Starts from a cleared block, so a call without options or without kFlagCorrections succeeds
  // with no correction set here.
  c = BarWidthCorrection{};
  if (o == nullptr || !(o->options.flags & kFlagCorrections)) return true;
  c.set_mode(o->correction_mode);
  c.set_base(o->correction_base);
  // Types that take no corrections return before the mode is judged, so an unusable mode is no
  // error for them.
  if (!takes_corrections(type)) return true;
  for (int m = 1; m <= 4; ++m) {
    // The forms are tried in this order: bit 31 copies the caller's tables, bit 0 gives bars -1
    // and spaces +1, bit 1 gives bars -2 and spaces +2. Mode 3 therefore means -1 and +1. The
    // tables count from 0, the widths m from 1.
    if (o->correction_mode & 0x80000000u) {
      c.set_bar(m, o->bar_corrections[m - 1]);
      c.set_space(m, o->space_corrections[m - 1]);
    } else if (o->correction_mode & 1u) {
      c.set_bar(m, -1);
      c.set_space(m, 1);
    } else if (o->correction_mode & 2u) {
      c.set_bar(m, -2);
      c.set_space(m, 2);
    } else {
      return false;
    }
  }
  return true;
}

// Shared by FBarCodeDrawEx and FBarCodeDraw2Ex: `options` is the leading
// BarCodeOptions of either record, `second` the whole second-generation
// record or null.
int32_t draw_linear(Hdc hdc, BarCodeRect* rect, uint32_t type, const char* data,
                    uint32_t length, BarCodeOptions* options, const BarCodeOptions2* second,
                    bool second_generation, uint16_t* error) {
  if (hdc == nullptr || rect == nullptr || data == nullptr) {
    report(error, kErrParameter);
    return 0;
  }
  Point corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  // Converts the corners in place and changes the caller's dc. From here on each way out has to
  // switch back, through `leave` or through the success path below.
  MapMode caller_mode = switch_map_mode(hdc, MapMode::kText, corners, 2);
  auto leave = [&](uint16_t code) {
    switch_map_mode(hdc, caller_mode, corners, 2);
    report(error, code);
    return 0;
  };

  BarCodeRequest request;
  BarWidthCorrection corrections;
  if (options != nullptr) {
    ReadOptions(*options, request);
    // The first generation takes the bar height when its flag is set; the second copies it
    // regardless of the flag.
    if (second_generation || (options->flags & kFlagBarHeight))
      request.bar_height = options->bar_height;
  }
  if (second_generation && !build_corrections(second, type, corrections))
    return leave(kErrParameter);
  request.length = length;
  request.x = corners[0].x;
  request.y = corners[0].y;
  // The difference is taken in 64 bits, because corners at -2,000,000,000 and 2,000,000,000 lie
  // 4,000,000,000 apart, which the 32-bit check below then refuses.
  int64_t width = int64_t(corners[1].x) - corners[0].x;
  int64_t height = int64_t(corners[1].y) - corners[0].y;
  if (length == 0) return leave(kErrParameter);
  // Sides beyond 32 bits, or corners beyond the reach of any label, cannot be
  // laid out in the request's coordinates.
  if (width != int32_t(width) || height != int32_t(height)) return leave(kErrLayout);
  if (!CornersWithinReach(corners[0].x, corners[0].y, corners[1].x, corners[1].y))
    return leave(kErrLayout);
  request.width = int32_t(width);
  request.height = int32_t(height);

  // The routines may change their copy of the data while they work.
  std::unique_ptr<char, decltype(&std::free)> copy(
      static_cast<char*>(std::calloc(size_t(length) + 1, 1)), &std::free);
  if (!copy) return leave(kErrMemory);
  // Copies by length, so zero bytes inside the data survive. The block has one byte more than the
  // data, which calloc left as the terminating zero.
  std::memcpy(copy.get(), data, length);
  request.data = copy.get();

  SymbologyRoutines routines = linear_routines(type);
  LinearRoutine routine = (request.flags & kFlagMeasureOnly) ? routines.size : routines.draw;
  const BarWidthCorrection* block = second_generation ? &corrections : nullptr;
  // A type without a routine for the requested job ends here. The code goes into the request, so
  // this case and a failing routine leave through the same lines.
  if (routine == nullptr) {
    request.error = kErrParameter;
  } else if (routine(hdc, &request, block) == 1) {
    if (options != nullptr) {
      WriteOptions(request, *options, second_generation);
      // The routine has replaced the request's rectangle with the area it drew. The second corner
      // is position plus size: x 10 and width 50 give a right edge of 60, one past the last pixel.
      // Both corners are then converted back to the caller's units.
      corners[0] = {request.x, request.y};
      corners[1] = {request.x + request.width, request.y + request.height};
    }
    copy.reset();
    switch_map_mode(hdc, caller_mode, corners, 2);
    // Without an option record the caller's rectangle stays exactly as
    // given: converting it to device units and back could move it by a unit.
    if (options != nullptr) *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return 1;
  }
  // A routine may fail without setting a code; the caller still gets a reason.
  if (request.error == 0) request.error = kErrParameter;
  return leave(request.error);
}

// Measures along the symbol without drawing. Unlike drawing, it requires options with a given
// module width, leaves the dc's map mode alone, passes the caller's own data buffer on and writes
// nothing back to the options, so there is nothing to undo on the error returns.
int32_t measure_linear(Hdc hdc, uint32_t type, const char* data, uint32_t length,
                       const BarCodeOptions* options, const BarCodeOptions2* second,
                       bool second_generation, uint16_t* error) {
  if (hdc == nullptr || data == nullptr || options == nullptr ||
      !(options->flags & kFlagModuleWidth)) {
    report(error, kErrParameter);
    return 0;
  }
  BarCodeRequest request;
  BarWidthCorrection corrections;
  ReadOptions(*options, request);
  // Forces bits 0, 28 and 31 on and bits 11, 15, 20, 22, 23 and 27 off, whatever the caller asked.
  // Bit 28 marks the bar height as given, so the height of 10 set next is used and the symbol's
  // height is not derived from the huge rectangle.
  request.flags = (options->flags | 0x90000001u) & 0xF72F77FFu;
  request.bar_height = 10;
  if (second_generation && !build_corrections(second, type, corrections)) {
    report(error, kErrParameter);
    return 0;
  }
  request.x = 0;
  request.y = 0;
  // The largest extent leaves the length unrestricted by a rectangle. It works together with the
  // origin of 0: LinearState::fits_coordinates requires start plus extent to stay within
  // INT32_MAX, so an origin of 1 would already fail.
  request.width = 0x7FFFFFFF;
  request.height = 0x7FFFFFFF;
  request.data = data;
  request.length = length;
  // Empty data is reported as kErrLength here, while draw_linear reports kErrParameter for it.
  if (length == 0) {
    report(error, kErrLength);
    return 0;
  }
  LinearRoutine routine = linear_routines(type).size;
  if (routine == nullptr) {
    report(error, kErrParameter);
    return 0;
  }
  if (routine(hdc, &request, second_generation ? &corrections : nullptr) != 1) {
    report(error, request.error != 0 ? request.error : uint16_t(kErrParameter));
    return 0;
  }
  // Reads the flags from the request after the routine has run, since the routine may have
  // rewritten them, as LinearState::write_common does.
  return (request.flags & kFlagBarsOnly) ? request.bar_length : request.full_length;
}

}  // namespace
}  // namespace barsymbols

using namespace barsymbols;

uint32_t FBarCodeGetFunc() { return kPublicTypes; }

int32_t FGetBarCodeInfo(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }

int32_t FBarCodeDrawEx(Hdc hdc, BarCodeRect* rect, uint32_t type, const char* data,
                       uint32_t length, BarCodeOptions* options, uint16_t* error) {
  return draw_linear(hdc, rect, type, data, length, options, nullptr, false, error);
}

int32_t FBarCodeDraw(Hdc hdc, BarCodeRect* rect, uint32_t type, const char* data,
                     BarCodeOptions* options, uint16_t* error) {
  // This check has to come before strlen; the one in draw_linear would be too late. Data with zero
  // bytes inside needs the Ex entry, because strlen stops at the first.
  if (data == nullptr) {
    report(error, kErrParameter);
    return 0;
  }
  return FBarCodeDrawEx(hdc, rect, type, data, uint32_t(std::strlen(data)), options, error);
}

int32_t FGetBarCodeSizeEx(Hdc hdc, uint32_t type, const char* data, uint32_t length,
                          BarCodeOptions* options, uint16_t* error) {
  return measure_linear(hdc, type, data, length, options, nullptr, false, error);
}

int32_t FGetBarCodeSize(Hdc hdc, uint32_t type, const char* data, BarCodeOptions* options,
                        uint16_t* error) {
  if (data == nullptr) {
    report(error, kErrParameter);
    return 0;
  }
  return FGetBarCodeSizeEx(hdc, type, data, uint32_t(std::strlen(data)), options, error);
}

int32_t FBarCodeDraw2Ex(Hdc hdc, BarCodeRect* rect, uint32_t type, const char* data,
                        uint32_t length, BarCodeOptions2* options, uint16_t* error) {
  // Null options stay null instead of becoming the address of a member of a null record. Drawing
  // accepts that and runs without options.
  return draw_linear(hdc, rect, type, data, length, options ? &options->options : nullptr,
                     options, true, error);
}

int32_t FBarCodeDraw2(Hdc hdc, BarCodeRect* rect, uint32_t type, const char* data,
                      BarCodeOptions2* options, uint16_t* error) {
  if (data == nullptr) {
    report(error, kErrParameter);
    return 0;
  }
  return FBarCodeDraw2Ex(hdc, rect, type, data, uint32_t(std::strlen(data)), options, error);
}

int32_t FGetBarCodeSize2Ex(Hdc hdc, uint32_t type, const char* data, uint32_t length,
                           BarCodeOptions2* options, uint16_t* error) {
  // Null options are passed on as null here too, but measure_linear refuses them.
  return measure_linear(hdc, type, data, length, options ? &options->options : nullptr, options,
                        true, error);
}

int32_t FGetBarCodeSize2(Hdc hdc, uint32_t type, const char* data, BarCodeOptions2* options,
                         uint16_t* error) {
  if (data == nullptr) {
    report(error, kErrParameter);
    return 0;
  }
  return FGetBarCodeSize2Ex(hdc, type, data, uint32_t(std::strlen(data)), options, error);
}
