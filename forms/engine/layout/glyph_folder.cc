/*
 * Keeps at most one temporary glyph folder per session, with its path in `layout.glyph_dir`; an
 * empty string there means that there is no folder. The getter returns a kept path at once, and
 * otherwise finds the work folder, makes a new folder in it and stores the name only after that
 * worked. Deleting empties the path again, so a later request would make a new folder.
 */
#include "forms/engine/layout/glyph_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "forms/engine/result/log_glue.h"
#include "forms/platform/files/file_services.h"
#include "platform/os/errors/windows_error.h"

namespace formengine {
namespace {

constexpr const char* kRoutine = "zqfchr520_GetGlyphDir";

// Returns null so that a caller can report and leave in one statement. The path is emptied, which
// lets the next request try again.
const char* failed(ZqErrCtx* ctx, Ditbl* ditbl, uint32_t error, uint32_t detail, const char* step) {
  const int32_t file_class = ExZqFilErrorChk(error);
  const uint32_t code = file_class == 1 ? result_code("20", detail)
                        : file_class == 2 ? result_code("21", detail)
                                          : result_code("18", detail);
  set_error(ctx, code, kRoutine, error);
  ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, kRoutine, ctx, step, error);
  ditbl->layout.glyph_dir[0] = '\0';
  return nullptr;
}

}  // namespace

// mkdtemp makes the folder and its name in one step, mode 0700: no file
// is made and deleted first, so no other process can take the name
// between the two.
const char* zqfchr520_GetGlyphDir(ZqErrCtx* ctx, Ditbl* ditbl) {
  char* dir = ditbl->layout.glyph_dir;
  if (dir[0] != '\0') return dir;
  char work[kZqPathBuffer] = {};
  uint32_t error = 0;
  if (ExZqFilGetTempPath(work, &error) != 0) return failed(ctx, ditbl, error, 0x40B0, "ExZqFilGetTempPath");
  // Trailing slashes go, but a lone "/" stays: "/tmp//" becomes "/tmp".
  size_t length = strnlen(work, sizeof work);
  while (length > 1 && work[length - 1] == '/') work[--length] = '\0';
  char pattern[sizeof ditbl->layout.glyph_dir];
  const int n = std::snprintf(pattern, sizeof pattern, "%s/ZQWXXXXXX", work);
  if (n < 0 || static_cast<size_t>(n) >= sizeof pattern)
    return failed(ctx, ditbl, platform::os::windows_error_from_errno(ENAMETOOLONG), 0x40B2, "mkdtemp");
  if (mkdtemp(pattern) == nullptr)
    return failed(ctx, ditbl, platform::os::windows_error_from_errno(errno), 0x40B2, "mkdtemp");
  // mkdtemp replaces the six X characters in place, so `n` is still the length and the extra byte
  // copies the terminator.
  std::memcpy(dir, pattern, static_cast<size_t>(n) + 1);
  return dir;
}

void glyph_folder_delete(Ditbl* ditbl) {
  char* dir = ditbl->layout.glyph_dir;
  if (dir[0] == '\0') return;
  uint32_t error = 0;
  ExZqFilDeleteDirectory(dir, &error);
  dir[0] = '\0';
}

}  // namespace formengine
