#include "forms/engine/preview_settings/preview_output.h"

#include <cstring>

#include "forms/engine/printer/page_metafiles.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/engine/session/session_block.h"

namespace formengine {
namespace {

constexpr uint8_t kPreviewPrintOnly = 3;
constexpr uint32_t kPreviewPageLimit = 99999;
constexpr int32_t kPreviewSwitchBit = 0x80;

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
  const PreviewInfo& preview = session->preview;
  if (preview.output_kind == 0) return;
  // A file per page under the preview path needs the path whole; a job
  // without a log folder, or with a path longer than the device keeps,
  // keeps the printer information's page files.
  if (preview.output_kind == kMetaNumbered) {
    const size_t length = strnlen(preview.preview_path, sizeof preview.preview_path);
    if (length == 0 || length >= sizeof settings.metafile_path) return;
    std::memcpy(settings.metafile_path, preview.preview_path, length + 1);
  }
  settings.metafile_kind = preview.output_kind;
}

}  // namespace formengine
