// Stand-in of the printer driver's form library. PoptGetCurPrinterOp fills
// a settings record with the printer's own settings; PoptSetFormOp draws an
// overlay file through the overlay paint plug-in into a recording at
// 600 dpi and makes it the record's form (the platform layer prints it
// under each page of a context made with the record), with the copies the
// caller asks for; PoptSetCurPrinterOp takes a record as the printer's
// current one. Each call is recorded; PrintOptDlgRecord() returns the record,
// one "name(arguments);" per call. Every entry answers 0 (done); an entry
// that PRINTOPTDLG_FAIL names answers 1, and PoptSetFormOp answers 2 for a
// file that is no overlay and 3 for one that cannot be drawn or kept.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "forms/overlay/loader/backdroploader.h"
#include "forms/overlay/tests/pass_handle.h"
#include "forms/platform/api_members.h"
#include "forms/platform/members/driver_forms.h"
#include "outside/call_record.h"
#include "platform/gdi/metafile.h"

namespace {

namespace gdi = platform::gdi;
using printplatform::DevMode;

constexpr int32_t kDpi = 600;
constexpr size_t kPageTenths = 234;   // the overlay's page in 1/10 inch (big-endian)
constexpr int32_t kA4Width = 21000;   // hundredths of a millimetre
constexpr int32_t kA4Height = 29700;

outside::CallRecord calls;

bool failing(const char* entry) {
  const char* named = std::getenv("PRINTOPTDLG_FAIL");
  return named != nullptr && std::strstr(named, entry) != nullptr;
}

const char* text(const char* value) { return value != nullptr ? value : ""; }

// The overlay's page as a frame in hundredths of a millimetre: its 1/10-inch
// size, A4 when the header gives none.
void frame_of(const uint8_t* header, int32_t* width, int32_t* height) {
  const int32_t w = header[kPageTenths] << 8 | header[kPageTenths + 1];
  const int32_t h = header[kPageTenths + 2] << 8 | header[kPageTenths + 3];
  *width = w != 0 && h != 0 ? w * 254 : kA4Width;
  *height = w != 0 && h != 0 ? h * 254 : kA4Height;
}

// The overlay drawn into a recording as the engine's GDI pass draws a page
// overlay: 0 with the form, 2 when the file is no overlay, 3 when it cannot
// be drawn.
int32_t record_form(const char* file, gdi::Metafile** form) {
  pass_handle::PassHandle pass;
  if (pass.read_file(file) != 0 || pass.request.bytesRead < static_cast<int32_t>(kOverlayHeaderSize)) return 2;
  int32_t width = 0, height = 0;
  frame_of(pass.request.dataBuffer, &width, &height);
  gdi::DeviceContext* reference = gdi::DeviceContext::create_image(1, 1, kDpi, kDpi);
  gdi::DeviceContext* recording =
      reference != nullptr ? gdi::create_framed_metafile_context(reference, width, height) : nullptr;
  gdi::DeviceContext::destroy(reference);
  if (recording == nullptr) return 3;
  int32_t error = 0;
  int32_t drawn = foprintload("backdrpG.dll", 'G', &error, &pass.handle);
  if (drawn == 0) {
    // Drawn into a recording (flag 2), as the engine records a kept
    // overlay.
    pass.handle.dc = recording;
    pass.handle.flags = 3;
    pass.handle.colourMode = 2;
    pass.handle.overlayNumber = 1;
    drawn = foprintgdi(&pass.handle, &pass.request);
    foprintdelete(&pass.handle);
  }
  *form = gdi::close_metafile_context(recording);
  if (drawn == 0 && *form != nullptr) return 0;
  delete *form;
  *form = nullptr;
  return 3;
}

}  // namespace

#define PRINTOPTDLG_API extern "C" __attribute__((visibility("default")))

PRINTOPTDLG_API int32_t PoptGetCurPrinterOp(void* window, void* printer, DevMode* record, const char* device,
                                            const char* port) {
  calls.add("PoptGetCurPrinterOp(%s,%s);", text(device), text(port));
  if (failing("PoptGetCurPrinterOp") || record == nullptr) return 1;
  uint32_t error = 0;
  return ExApi_DocumentProperties(window, printer, device, record, nullptr, printplatform::kDmOutBuffer, &error) > 0
             ? 0
             : 1;
}

PRINTOPTDLG_API int32_t PoptSetFormOp(void* /*window*/, void* /*printer*/, DevMode* record, const char* device,
                                      const char* port, const char* file, int32_t copies, int32_t, int32_t) {
  calls.add("PoptSetFormOp(%s,%s,%s,%d);", text(device), text(port), text(file), copies);
  if (failing("PoptSetFormOp") || record == nullptr || file == nullptr) return 1;
  gdi::Metafile* form = nullptr;
  if (const int32_t recorded = record_form(file, &form); recorded != 0) return recorded;
  const uint32_t number = ExDrv_KeepForm(form);
  if (number == 0) return 3;
  record->driver_form = number;
  if (copies > 0) {
    record->copies = static_cast<int16_t>(copies > INT16_MAX ? INT16_MAX : copies);
    record->fields |= printplatform::kFieldCopies;
  }
  return 0;
}

PRINTOPTDLG_API int32_t PoptSetCurPrinterOp(void* /*window*/, void* /*printer*/, const DevMode* record,
                                            const char* device, const char* port) {
  calls.add("PoptSetCurPrinterOp(%s,%s,%u);", text(device), text(port), record != nullptr ? record->driver_form : 0u);
  return failing("PoptSetCurPrinterOp") || record == nullptr ? 1 : 0;
}

PRINTOPTDLG_API const char* PrintOptDlgRecord() { return calls.text(); }
PRINTOPTDLG_API void PrintOptDlgReset() { calls.clear(); }
