// Stand-in of the overlay print library. GDI print files whose overlays are
// printed by the print monitor (PRINTMONITOR) hand it the overlay file of a
// printer, its offsets and its scaling. Each call is recorded;
// OverlayPrintLibRecord() returns the record, one "name(arguments);" per
// call. Every entry answers 1 (done), or 0 when OVERLAYPRINTLIB_FAIL names
// it; a failing entry writes OVERLAYPRINTLIB_ERROR (a number, default 0)
// into its error word.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "outside/call_record.h"

namespace {

outside::CallRecord calls;

int32_t answer(const char* entry) {
  const char* failing = std::getenv("OVERLAYPRINTLIB_FAIL");
  return failing != nullptr && std::strstr(failing, entry) != nullptr ? 0 : 1;
}

void set_error(const char* entry, int32_t* output) {
  if (output == nullptr) return;
  const char* error = std::getenv("OVERLAYPRINTLIB_ERROR");
  *output = answer(entry) == 0 && error != nullptr ? std::atoi(error) : 0;
}

const char* text(const char* value) { return value != nullptr ? value : ""; }

}  // namespace

#define OVERLAY_API extern "C" __attribute__((visibility("default")))

// The overlay file is laid over the printer's pages; the offset block holds
// x and y (32-bit each) first. The output word is not read by callers.
OVERLAY_API int32_t Pr_SetOverlay(const char* printer, const char* overlay_file, const int32_t* offsets,
                                  const void* /*settings*/, int32_t* output) {
  calls.add("Pr_SetOverlay(%s,%s,%d,%d);", text(printer), text(overlay_file), offsets != nullptr ? offsets[0] : 0,
            offsets != nullptr ? offsets[1] : 0);
  set_error("Pr_SetOverlay", output);
  return answer("Pr_SetOverlay");
}

OVERLAY_API int32_t Pr_ClearOverlay(const char* printer, const void* /*settings*/, int32_t* output) {
  calls.add("Pr_ClearOverlay(%s);", text(printer));
  set_error("Pr_ClearOverlay", output);
  return answer("Pr_ClearOverlay");
}

// Scales later pages by the scale kind (1 or 4).
OVERLAY_API int32_t Pr_SetScale(const char* printer, int32_t kind, const void* /*settings*/, int32_t* output) {
  calls.add("Pr_SetScale(%s,%d);", text(printer), kind);
  set_error("Pr_SetScale", output);
  return answer("Pr_SetScale");
}

OVERLAY_API int32_t Pr_ClearScale(const char* printer, const void* /*settings*/, int32_t* output) {
  calls.add("Pr_ClearScale(%s);", text(printer));
  set_error("Pr_ClearScale", output);
  return answer("Pr_ClearScale");
}

OVERLAY_API const char* OverlayPrintLibRecord() { return calls.text(); }
OVERLAY_API void OverlayPrintLibReset() { calls.clear(); }
