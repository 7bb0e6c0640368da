#include "forms/engine/preview_settings/preview_output.h"

#include <cstdio>
#include <cstring>

#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/pages/page_metafiles.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/engine/session/session_block.h"
#include "forms/engine/settings/env_settings.h"

namespace formengine {
namespace {

constexpr uint8_t kPreviewPrintOnly = 3;
constexpr uint32_t kPreviewPageLimit = 99999;
constexpr int32_t kPreviewSwitchBit = 0x80;
constexpr uint8_t kPreviewPageDigits = 5;
constexpr char kPrintOnlyPage[] = "pvw.EMF";

}  // namespace

void switch_preview_output(Zelct* session) {
  const uint8_t mode = session->ditbl->env.pre_mode;
  if (mode == 0) return;
  PreviewInfo& preview = session->preview;
  preview.output_kind = mode == kPreviewPrintOnly ? kMetaFile : kMetaNumbered;
  session->pages.page_limit = kPreviewPageLimit;
  session->ditbl->device.page_limit = kPreviewPageLimit;
  if (session->printer_info != nullptr) session->printer_info->codes[printerinfo_index::kPreview] &= ~kPreviewSwitchBit;
  if (mode == kPreviewPrintOnly || session->log == nullptr) return;
  preview.log_flags = session->log->flags;
  session->log->flags |= kLogTraceOnly;
}

void keep_preview_page_limit(Zelct* session) {
  if (session->preview.output_kind == 0) return;
  session->pages.page_limit = kPreviewPageLimit;
  session->ditbl->device.page_limit = kPreviewPageLimit;
}

void take_preview_output(const Zelct* session, PrinterSettings& settings) {
  // The device starts the preview of the session's mode (ZELDPRE) at its
  // close, at the session's start zoom (ZELDPREZOOM).
  const EnvSettings& env = session->ditbl->env;
  settings.pre_mode = env.pre_mode;
  std::memcpy(settings.pre_zoom, env.pre_zoom, sizeof settings.pre_zoom);
  settings.pre_zoom[sizeof settings.pre_zoom - 1] = '\0';
  const PreviewInfo& preview = session->preview;
  if (preview.output_kind == 0) return;
  // A file per page under the preview path needs the path whole; a job
  // without a log folder, or with a path longer than the device keeps,
  // keeps the printer information's page files.
  if (preview.output_kind == kMetaNumbered) {
    const size_t length = strnlen(preview.preview_path, sizeof preview.preview_path);
    if (length == 0 || length >= sizeof settings.metafile_path) return;
    std::memcpy(settings.metafile_path, preview.preview_path, length + 1);
    // The preview program's page files: five digits and ".emf".
    settings.page_digits = kPreviewPageDigits;
    settings.preview_pages = 1;
    PreviewFiles& files = settings.preview;
    std::snprintf(files.info_file, sizeof files.info_file, "%s", preview.info_file);
    std::snprintf(files.folder, sizeof files.folder, "%s", preview.log_folder);
  } else if (settings.metafile_path[0] == '\0' && session->log != nullptr && session->log->folder[0] != '\0') {
    // The printer information names no preview folder of its own: the one
    // page file goes to the job's log folder, as the other modes' files do.
    const int length = std::snprintf(settings.metafile_path, sizeof settings.metafile_path, "%s/%s",
                                     session->log->folder, kPrintOnlyPage);
    if (length < 0 || static_cast<size_t>(length) >= sizeof settings.metafile_path) settings.metafile_path[0] = '\0';
  }
  settings.metafile_kind = preview.output_kind;
  // The pages are recorded into their page files.
  settings.draw_mode = kRoutePageFiles;
}

}  // namespace formengine
