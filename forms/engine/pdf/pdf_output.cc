#include "forms/engine/pdf/pdf_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "forms/engine/result/log_glue.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

constexpr char kPrefix[] = "zqd";

// `system` 1: an errno number; 0: a number of the platform layer.
int32_t fail(ZqErrCtx* ctx, uint32_t code, const char* routine, const char* callee, uint32_t error,
             uint8_t system = 1) {
  set_error(ctx, code, callee, error, system);
  ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, routine, ctx, callee, error);
  return -1;
}

std::string folder_of(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? std::string(".") : std::string(path, static_cast<size_t>(slash - path + 1));
}

}  // namespace

int32_t pdf_temporary_beside(ZqErrCtx* ctx, const char* output, uint32_t detail, const char* routine,
                             char* temporary) {
  struct stat status {};
  if (stat(output, &status) == 0 && S_ISDIR(status.st_mode))
    return fail(ctx, result_code("18", detail), routine, "stat", EISDIR);
  uint32_t error = 0;
  temporary[0] = '\0';
  if (ExZqFilGetTempFile(folder_of(output).c_str(), kPrefix, temporary, &error) != 0)
    return fail(ctx, result_code("18", detail), routine, "ExZqFilGetTempFile", error, 0);
  return 0;
}

int32_t pdf_unique_output(ZqErrCtx* ctx, char* output) {
  char folder[kPdfPathBuffer] = {};
  uint32_t error = 0;
  if (ExZqFilGetTempPath(folder, &error) != 0)
    return fail(ctx, result_code("18", 0x0E20), "zqpdf_EndPdf", "ExZqFilGetTempPath", error, 0);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char unique[kPdfPathBuffer] = {};
    if (ExZqFilGetTempFile(folder, kPrefix, unique, &error) != 0)
      return fail(ctx, result_code("18", 0x0E21), "zqpdf_EndPdf", "ExZqFilGetTempFile", error, 0);
    std::string name = unique;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.find('/', dot) == std::string::npos) name.resize(dot);
    name += ".pdf";
    const int fd = name.size() < kPdfPathBuffer
                       ? open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                       : -1;
    const int open_error = name.size() < kPdfPathBuffer ? errno : ENAMETOOLONG;
    unlink(unique);
    if (fd >= 0) {
      close(fd);
      std::memcpy(output, name.c_str(), name.size() + 1);
      return 0;
    }
    if (open_error != EEXIST)
      return fail(ctx, result_code("18", 0x0E21), "zqpdf_EndPdf", "open", static_cast<uint32_t>(open_error));
  }
  return fail(ctx, result_code("18", 0x0E21), "zqpdf_EndPdf", "open", EEXIST);
}

int32_t DocumentReplacement::begin(ZqErrCtx* ctx, uint32_t detail, const char* routine) {
  // A document replaces the file it is named after whatever other names
  // that file has, as a rename over it always did.
  replacement_.emplace(output_, platform::os::ReplacedFileMode::kKeepTarget, platform::os::OtherLinks::kSplit,
                       platform::os::FreshFile::kByName);
  if (const int error = replacement_->error(); error != 0) {
    replacement_.reset();
    return fail(ctx, result_code("18", detail), routine, "replace_file", static_cast<uint32_t>(error));
  }
  return 0;
}

int32_t DocumentReplacement::commit(ZqErrCtx* ctx, uint32_t detail, const char* routine) {
  if (const int error = replacement_->commit(); error != 0)
    return fail(ctx, result_code("18", detail), routine, "rename", static_cast<uint32_t>(error));
  return 0;
}

}  // namespace formengine
