// The Windows printer device's settings of the page cycle, taken from the
// printer information when the session opens.
#include <algorithm>
#include <cstring>

#include "forms/engine/merge/merge_settings.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/preview_settings/preview_output.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/engine/settings/env_settings.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

constexpr int kCanbttn = 74;      // "Y" (coded 0) shows the cancel button, "N" (1) hides it
constexpr int kMetaout = 77;      // "N" (0): pages are drawn on the printer
constexpr int kMetafile = 78;     // coded -1: a value too long was refused
constexpr int kMetadc = 96;       // "DSP" (1): the page context's own resolution
constexpr int kContspool = 158;   // 1 "LV1", 2 "LV2", 0x23 "LVZ"
constexpr int kExitpage = 207;    // the exit library's change request
constexpr int kPrtime = 231;      // "LV1" (1): the printer calls are timed
constexpr int kDefprinter = 167;  // "N" (coded 1): never the print system's default printer
constexpr int kDdovl = 114;       // "M" (coded 2): overlays through the device overlay library
constexpr int kAutomediatype = 170;  // "Y" (coded 1): a medium's file extension decides its kind
constexpr int32_t kCancelHidden = 1;
constexpr int32_t kDrawOnPrinter = 0;
constexpr int32_t kDisplayContext = 1;

void read_text(Zelct* session, const char* keyword, char* answer, size_t size) {
  char value[1040] = {};
  int32_t ignored = 0;
  ZelpEnvRead(session->printer_info, keyword, value, nullptr, &ignored);
  const size_t length = strnlen(value, std::min(sizeof value - 1, size - 1));
  std::memcpy(answer, value, length);
  answer[length] = '\0';
}

}  // namespace

void read_job_settings(Zelct* session, Ditbl* ditbl) {
  using printerinfo_index::code;
  const PrintInfTbl* info = session->printer_info;
  PrinterSettings& settings = settings_of(ditbl);
  // The device prints on the printer the printer information names
  // (PRTDRV), else on the print system's default one unless DEFPRINTER!!!
  // is "N"; without either its open fails, so that a job is never taken
  // and printed nowhere.
  read_text(session, "PRTDRV", settings.info_printer, sizeof settings.info_printer);
  settings.printer_flag = settings.info_printer[0] != '\0' ? 1 : 0;
  settings.no_default_printer = code(info, kDefprinter) == 1 ? 1 : 0;
  ditbl->device.printer_family = &printer_family();
  // The printer's open already logs and tries its calls again as the job's
  // settings ask (both are taken again after the open).
  Zqccm_GetEnvSettings(session, ditbl);
  Zqccm_LogSettings(session, ditbl);
  // The printer calls of the open are timed too: the switch is taken
  // before the device opens (API timing to the observation log turns it
  // on as well).
  if (code(info, kPrtime) == 1) ditbl->timing_prt = 1;
  if (session->log != nullptr && (session->log->flags & kLogApiTiming) != 0) ditbl->timing_prt = 1;
  // The print dialog of the session's mode (ZELDDLG) is shown by the open.
  settings.dlg_mode = ditbl->env.dlg_mode;
  if (code(info, kCanbttn) != kCancelHidden) ditbl->flags |= kOptionCancelHonoured;
  const int32_t metaout = code(info, kMetaout);
  settings.draw_mode = metaout <= kDrawOnPrinter ? kRoutePrinter : kRoutePageFiles;
  take_merge_settings(session, ditbl);
  settings.metadc_display = code(info, kMetadc) == kDisplayContext ? 1 : 0;
  settings.overlay_commands = static_cast<uint8_t>(code(info, kDdovl));
  // The same switch that lets a stream device's fetched file take its kind
  // from its suffix lets a medium's extension decide over the kind its
  // caller gives.
  settings.extension_kind = code(info, kAutomediatype) == 1 ? 1 : 0;
  settings.metafile_kind = static_cast<uint8_t>(std::clamp(metaout, 0, 6));
  settings.contspool = static_cast<uint8_t>(std::clamp(code(info, kContspool), 0, 0xFF));
  settings.exit_change_request = static_cast<uint32_t>(code(info, kExitpage));
  read_text(session, "METAFILE", settings.metafile_path, sizeof settings.metafile_path);
  settings.metafile_refused = code(info, kMetafile) == -1 ? 1 : 0;
  const int32_t digits = code(info, printerinfo_index::kPrtpagedgt);
  settings.page_digits = static_cast<uint8_t>(digits >= 3 && digits <= 5 ? digits : 3);
  const size_t base = strnlen(session->info_name, sizeof settings.base_name - 1);
  std::memcpy(settings.base_name, session->info_name, base);
  settings.base_name[base] = '\0';
  read_text(session, "WINSPLTYP!!!", settings.spool_type, sizeof settings.spool_type);
  read_text(session, "DENAME!!!", settings.document_name, sizeof settings.document_name);
  read_text(session, "GLYPCTLLIB!!!", settings.glyph_library, sizeof settings.glyph_library);
  read_text(session, "GLYPCTLPROC!!!", settings.glyph_entry, sizeof settings.glyph_entry);
  if (settings.document_name[0] == '\0') {
    const size_t length = strnlen(session->info_name, sizeof settings.document_name - 1);
    std::memcpy(settings.document_name, session->info_name, length);
    settings.document_name[length] = '\0';
  }
  take_preview_output(session, settings);
}

}  // namespace formengine
