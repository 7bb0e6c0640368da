// The settings a session takes once at open: the retry settings of the
// printer's spooler calls and the preview mode, the page limit and page
// selection, and the device choices that depend on the platform class.
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/bar_settings.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/printer_keys.h"

namespace formengine {
namespace {


// The platform class of `ExZqEnvPlatform`: 0 and 1 Windows 95 to Me, 2 to
// 4 NT 3.x up to NT 4 SP4, 5 later NT 4, 6 Windows 2000, 7 XP and later.
int32_t platform_class() {
  uint32_t major = 0, minor = 0, build = 0, error = 0;
  return ExZqEnvPlatform(&major, &minor, &build, &error);
}

constexpr uint32_t kLogKinds = 0x000000FF;
constexpr uint32_t kLogErrorBit = 0x01;
constexpr uint32_t kLogPrintBit = 0x02;
constexpr uint32_t kLogFontBit = 0x04;
constexpr uint32_t kLogTraceBit = 0x08;
constexpr uint32_t kLogLevelFull = 0x08000000;
constexpr uint32_t kLogLevelOnError = 0x80000000;

// The log level word by the printer information's log setting (ALLLOG!!!):
// 0 the four single switches, 1 every log and the full level, 2 every log
// kept on error, 3 the error, print-method and trace logs kept on error.
// Bits the environment set stay set.
uint32_t log_bits(const PrintInfTbl* info) {
  namespace key = printerinfo_index;
  switch (info->codes[key::kAlllog]) {
    case 1: return kLogKinds | kLogLevelFull;
    case 2: return kLogKinds | kLogLevelOnError;
    case 3: return kLogErrorBit | kLogPrintBit | kLogTraceBit | kLogLevelOnError;
    default: break;
  }
  uint32_t bits = 0;
  if (info->codes[key::kErrlog] == 1) bits |= kLogErrorBit;
  if (info->codes[key::kPrtlog] == 1) bits |= kLogPrintBit;
  if (info->codes[key::kFntlog] == 1) bits |= kLogFontBit;
  if (info->codes[key::kTrclog] == 1) bits |= kLogTraceBit;
  return bits;
}

// A log root from the environment collects the job's logs under it: the
// folders kept, the job's size limit in MiB and the deletion mode go to
// the log table with it.
void take_log_collection(LogTbl* log, const EnvSettings& env) {
  if (env.log_root == nullptr || env.log_root[0] == '\0') return;
  log->log_root = env.log_root;
  log->flags |= kLogCollectionMode;
  log->folder_limit = env.log_folder_count;
  log->job_limit_mib = env.log_file_size;
  log->deletion_mode = env.log_delete_mode;
}

// The printer information's output options: OVLSTOP "N" lets a page go
// on after a failed overlay or background pattern (the first error is kept
// for the end of the job); MEDIAMODE chooses the resolution that sizes
// images (PRT the device's, DSP the screen's, MDA the image's own) and
// MEDIADPIX and MEDIADPIY give that resolution (0xFFFF when not given), for
// the printer and the PDF device alike.
void take_output_options(const PrintInfTbl* info, Ditbl* ditbl) {
  namespace key = printerinfo_index;
  const uint8_t go_on = info->codes[key::kOvlstop] == 1 ? 1 : 0;
  ditbl->device.overlay_defer = go_on;
  ditbl->pdf.overlay_errors_go_on = go_on;
  const int32_t mode = info->codes[key::kMediamode];
  const uint8_t image_mode = mode >= 0 && mode <= 2 ? static_cast<uint8_t>(mode) : 0;
  ditbl->printer.image_reso = image_mode;
  ditbl->pdf.image_mode = image_mode;
  for (int axis = 0; axis < 2; ++axis) {
    const int32_t dpi = info->codes[axis == 0 ? key::kMediadpix : key::kMediadpiy];
    const uint16_t resolution = dpi >= 1 && dpi <= 65534 ? static_cast<uint16_t>(dpi) : 0xFFFF;
    ditbl->printer.default_image_reso[axis] = resolution;
    ditbl->pdf.image_resolution[axis] = resolution;
  }
}

bool stream_output(const Zelct* session) { return session->printer_info->codes[printerinfo_index::kStream] != 0; }

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" void Zqccm_LogSettings(Zelct* session, Ditbl* ditbl) {
  const PrintInfTbl* info = session->printer_info;
  DeviceState& device = ditbl->device;
  const int32_t interval = info->codes[printerinfo_index::kRetryintvl];
  device.open_interval = device.call_interval = static_cast<uint16_t>(interval > 0 ? interval : 5);
  const int32_t count = info->codes[printerinfo_index::kRetrytimes];
  if (count > 0) {
    device.open_retries = device.call_retries = static_cast<uint16_t>(count);
  } else {
    const int32_t kind = platform_class();
    if (kind == 0 || kind == 1) {
      device.open_retries = 5;
      device.call_retries = 3;
    } else if (kind >= 2 && kind <= 4) {
      device.open_retries = device.call_retries = 40;
    } else {
      device.open_retries = 40;
      device.call_retries = 3;
    }
  }
  if (session->options & (kOptionMediumMode | kOptionUserColours)) device.open_retries = device.call_retries = 3;
  const int32_t preview = info->codes[printerinfo_index::kPreview];
  device.preview_mode = preview >= 1 && preview <= 4 ? static_cast<uint8_t>(preview - 1) : 0;
  if (stream_output(session) || info->codes[printerinfo_index::kInitrestraint] == 1 || info->codes[printerinfo_index::kPrtacs] == 1)
    device.preview_mode = 0;
  if (session->log != nullptr && device.preview_mode == 0) {
    session->log->flags |= log_bits(info);
    take_log_collection(session->log, ditbl->env);
  }
}

extern "C" void Zqccm_DevSettings(Zelct* session, Ditbl* ditbl) {
  const PrintInfTbl* info = session->printer_info;
  DeviceState& device = ditbl->device;
  const int32_t digits = info->codes[printerinfo_index::kPrtpagedgt];
  session->pages.page_limit = device.preview_mode != 0 ? 99999 : digits == 4 ? 9999 : digits == 5 ? 99999 : 999;
  device.page_limit = session->pages.page_limit;
  device.page_map = info->page_map;
  device.page_map_size = sizeof info->page_map;
  take_output_options(info, ditbl);
  const int32_t kind = platform_class();
  const bool stream = stream_output(session);
  if (stream || kind != 7) device.dot_correction = 2;
  device.transparent_method = !stream && kind >= 0 && kind <= 5 ? 1 : 0;
  if (session->log != nullptr && (session->log->flags & kLogApiTiming) != 0) {
    if (ditbl->timing_lwt == 0) ditbl->timing_lwt = 1;
    if (ditbl->timing_prt == 0) ditbl->timing_prt = 1;
  }
  if (device.glyph_folder[0] != '\0' &&
      (ditbl->prinf->device_type == kTypeXlsx || Zqccm_GlyphScan(ditbl, device.glyph_folder) != 0))
    device.glyph_folder[0] = '\0';
  // ZELDGAIJIERROR=N: user-defined characters without a glyph are no error.
  ditbl->layout.gaiji_error_off = ditbl->env.gaiji_error_off;
  // The printer's bar code commands take the session's default ratio and
  // inter-character gap from the same settings the bar code writers read.
  const BarSettings bars = bar_settings(session);
  ditbl->printer.bars.ratio[0] = bars.ratio[0];
  ditbl->printer.bars.ratio[1] = bars.ratio[1];
  ditbl->printer.bars.gap = bars.gap;
  Zqccm_PrtInfSettings(session, ditbl, kMergePrinterInfo);
}
