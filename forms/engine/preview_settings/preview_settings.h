// The preview settings of a job shown in the preview program: a block of
// settings appended to the job's printer information text file, so that
// the preview program reproduces the job with the log folder's forms.
#pragma once

#include <cstdint>

#include "forms/engine/result/error_context.h"

namespace formengine {

struct Zelct;

inline constexpr uint32_t kPreviewPathBuffer = 1040;

// The preview information of a job: the preview path (the log folder
// joined with "pvw"), the log folder and the file the block went to; the
// page file kind its output was switched to (0 not switched, 1 one file
// in the printer information's folder, 2 a file per page under the
// preview path) and the log level word before the preview set it.
struct PreviewInfo {
  char preview_path[kPreviewPathBuffer];
  char log_folder[kPreviewPathBuffer];
  char info_file[kPreviewPathBuffer];
  uint8_t output_kind;
  uint32_t log_flags;
};

}  // namespace formengine

extern "C" {
// Appends the preview block to `file_name`, the job's copy of its printer
// information in the log folder, for preview modes other than 0 and 3; 0, or -1 with the error in the context (by the error class of the
// system error: "20", "21" or "18"). `dialog`: the caller asks for the
// print dialog.
int32_t zqc_previewchg(ZqErrCtx* ctx, formengine::Zelct* session, const char* file_name, int32_t dialog,
                       uint8_t preview_mode, formengine::PreviewInfo* info);
}
