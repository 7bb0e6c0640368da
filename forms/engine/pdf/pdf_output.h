// The output file of a PDF document. The library writes a temporary file
// made exclusively beside the output file, which is then renamed into
// place, so that a failed or cancelled job leaves an older file of that
// name as it was; the trial of the open proves the folder writable the
// same way and leaves nothing behind.
#pragma once

#include <cstdint>

#include "forms/engine/result/error_context.h"

namespace formengine {

inline constexpr uint32_t kPdfPathBuffer = 1040;

// Makes a new empty file beside `output` (in its folder) and gives its
// name; an output that names a folder, a missing folder or one that cannot
// be written fails with "18" `detail` and the system's error.
int32_t pdf_temporary_beside(ZqErrCtx* ctx, const char* output, uint32_t detail, const char* routine,
                             char* temporary);
// Makes the output name of a job without one: a new file "zqd....pdf" in
// the work folder, created exclusively (its name never reused).
int32_t pdf_unique_output(ZqErrCtx* ctx, char* output);
// Renames the written temporary file to the output name ("18" `detail`
// on failure, the temporary file removed).
int32_t pdf_move_into_place(ZqErrCtx* ctx, const char* temporary, const char* output, uint32_t detail);

}  // namespace formengine
