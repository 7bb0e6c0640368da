// Document members of printer device contexts: a document's start and end,
// its abort, the abort procedure and the printer escapes. A document goes
// to the file its record names, else to a print job of the context's
// printer (platform/print). Locked only on the legacy platform.
#include <cstring>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/members/device_context_of.h"
#include "forms/platform/members/printer_documents.h"
#include "platform/os/errors/windows_error.h"

using namespace printplatform;
using platform::gdi::DeviceCap;
using platform::gdi::DeviceContext;

namespace {

constexpr int32_t kQueryEscapeSupport = 8;
constexpr int32_t kGetPhysicalPageSize = 12;
constexpr int32_t kGetPrintingOffset = 13;
constexpr int32_t kPassThrough = 19;
constexpr int32_t kSpoolerError = -1;

int32_t point_escape(DeviceContext& c, DeviceCap x, DeviceCap y, void* out) {
  if (out == nullptr) {
    set_call_error(kErrorInvalidParameter);
    return 0;
  }
  const platform::gdi::Point point{c.device_cap(x), c.device_cap(y)};
  memcpy(out, &point, sizeof point);
  return 1;
}

// The input is a 16-bit count and that many bytes.
int32_t pass_through_escape(DeviceContext& c, int32_t size, const void* in) {
  uint16_t count = 0;
  if (in == nullptr || size < 2) {
    set_call_error(kErrorInvalidParameter);
    return kSpoolerError;
  }
  memcpy(&count, in, sizeof count);
  if (count > size - 2) {
    set_call_error(kErrorInvalidParameter);
    return kSpoolerError;
  }
  const int failure = pass_through(c, std::string_view(static_cast<const char*>(in) + 2, count));
  if (failure != 0) {
    set_call_error(platform::os::windows_error_from_errno(failure));
    return kSpoolerError;
  }
  return count;
}

}  // namespace

PRINTPLATFORM_API int32_t ExApi_StartDoc(void* dc, const DocInfoA* info, uint32_t* error) {
  return wrapped_call(legacy("ExApi_StartDoc", FailureTest::kNotPositive), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
      if (info == nullptr) {
        set_call_error(kErrorInvalidParameter);
        return 0;
      }
      return start_document(c, *info);
    });
  });
}

PRINTPLATFORM_API int32_t ExApi_EndDoc(void* dc, uint32_t* error) {
  return wrapped_call(legacy("ExApi_EndDoc", FailureTest::kNotPositive), error,
                      [&] { return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) { return end_document(c); }); });
}

PRINTPLATFORM_API int32_t ExApi_AbortDoc(void* dc, uint32_t* error) {
  return wrapped_call(legacy("ExApi_AbortDoc", FailureTest::kMinusOne), error, [&] {
    return on_dc<int32_t>(dc, kSpoolerError, [&](DeviceContext& c) { return abort_document(c); });
  });
}

PRINTPLATFORM_API int32_t ExApi_SetAbortProc(void* dc, AbortProc procedure, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SetAbortProc", FailureTest::kMinusOne), error, [&] {
    return on_dc<int32_t>(dc, kSpoolerError,
                          [&](DeviceContext& c) { return set_abort_procedure(c, procedure) ? 1 : kSpoolerError; });
  });
}

// The escapes of the print libraries: which are known, the sheet's size
// and the printable area's offset in device pixels, and bytes passed
// through to the printer. Any other escape is not known (0).
PRINTPLATFORM_API int32_t ExApi_Escape(void* dc, int32_t escape, int32_t size, const void* in, void* out,
                                       uint32_t* error) {
  return wrapped_call(legacy("ExApi_Escape"), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
      switch (escape) {
        case kQueryEscapeSupport: {
          int32_t asked = 0;
          if (in == nullptr || size < static_cast<int32_t>(sizeof asked)) return 0;
          memcpy(&asked, in, sizeof asked);
          return asked == kQueryEscapeSupport || asked == kGetPhysicalPageSize || asked == kGetPrintingOffset ||
                         (asked == kPassThrough && c.is_printer())
                     ? 1
                     : 0;
        }
        case kGetPhysicalPageSize:
          return point_escape(c, DeviceCap::kPhysicalWidth, DeviceCap::kPhysicalHeight, out);
        case kGetPrintingOffset:
          return point_escape(c, DeviceCap::kPhysicalOffsetX, DeviceCap::kPhysicalOffsetY, out);
        case kPassThrough: return pass_through_escape(c, size, in);
        default: return 0;
      }
    });
  });
}
