// The output file of a PDF document or XLSX book. The library writes a
// fresh file beside the output file, which then replaces it in one step
// (platform/os/files/file_replace.h), so that a failed or cancelled job
// leaves an older file of that name as it was and a reader never sees half
// a document; the trial of the open proves the folder writable with a
// temporary file of its own and leaves nothing behind.
#pragma once

#include <cstdint>
#include <optional>

#include "forms/engine/result/error_context.h"
#include "platform/os/files/file_replace.h"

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

// The replacement of one output file: begin() makes the fresh file the
// library writes by name, commit() puts it in the output's place (keeping
// the output's permission bits and owner, and a symbolic link to it; a new
// file takes 0666 less the umask), and a replacement never committed is
// removed.
class DocumentReplacement {
 public:
  explicit DocumentReplacement(const char* output) : output_(output) {}
  // 0, or -1 with "18" `detail` and the system's error (`routine` in the
  // call trace) when the fresh file cannot be made.
  int32_t begin(ZqErrCtx* ctx, uint32_t detail, const char* routine);
  const char* fresh_name() const { return replacement_->fresh_name().c_str(); }
  // 0, or -1 with "18" `detail` and the system's error; the output is then
  // as it was.
  int32_t commit(ZqErrCtx* ctx, uint32_t detail, const char* routine);

 private:
  const char* output_;
  std::optional<platform::os::FileReplacement> replacement_;
};

}  // namespace formengine
