// Stand-in of the overlay print library. The GDI print driver binds its four
// entries when a process first opens a GDI print file and uses them to lay
// an overlay over a page (an overlay file at a position) and to scale it.
// Each call is recorded; OverlayPrintLibRecord() returns the record, one
// "name(arguments);" per call.
#include <cstdint>

#include "outside/call_record.h"

namespace {

outside::CallRecord calls;

}  // namespace

#define OVERLAY_API extern "C" __attribute__((visibility("default")))

// Lays the overlay file over the page of the device context at (x, y)
// device units. 0: done.
OVERLAY_API int32_t Pr_SetOverlay(void* device_context, const char* overlay_file, int32_t x, int32_t y) {
  calls.add("Pr_SetOverlay(%s,%d,%d);", overlay_file != nullptr ? overlay_file : "", x, y);
  return device_context != nullptr && overlay_file != nullptr ? 0 : -1;
}

OVERLAY_API int32_t Pr_ClearOverlay(void* device_context) {
  calls.add("Pr_ClearOverlay();");
  return device_context != nullptr ? 0 : -1;
}

// Scales later overlays, in percent of their size.
OVERLAY_API int32_t Pr_SetScale(void* device_context, int32_t percent_x, int32_t percent_y) {
  calls.add("Pr_SetScale(%d,%d);", percent_x, percent_y);
  return device_context != nullptr && percent_x > 0 && percent_y > 0 ? 0 : -1;
}

OVERLAY_API int32_t Pr_ClearScale(void* device_context) {
  calls.add("Pr_ClearScale();");
  return device_context != nullptr ? 0 : -1;
}

OVERLAY_API const char* OverlayPrintLibRecord() { return calls.text(); }
