// The picture conversion program, run when the image conversion library is
// not there: started beside the engine with the picture and the bitmap
// file as its two arguments (no command line to split, so names with
// blanks or quotes arrive whole) and waited for.
#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/printplatform.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/processes/child_process.h"

namespace formengine {
namespace {

constexpr int32_t kPictureProgramId = 7;

void program_failure(ZqErrCtx* ctx, uint32_t code, const char* callee, int32_t line, uint32_t value) {
  set_error(ctx, code, callee, value);
  device_trace(ctx, "zqfmd025_vdwrt", callee, line, value);
}

}  // namespace

bool run_picture_program(ZqErrCtx* ctx, WinDevtbl* dev, const char* picture, const char* bitmap) {
  const char* name = ExZqModGetName(dev->module, kPictureProgramId);
  if (name == nullptr || *name == '\0') {
    program_failure(ctx, result_code("44", 0x0CA0), "ExApi_CreateProcess", __LINE__, 2);
    return false;
  }
  const std::string program =
      platform::os::module_folder(reinterpret_cast<const void*>(&run_picture_program)) + name;
  const std::optional<int> exit_code = platform::os::run_detached_and_wait(program, {picture, bitmap});
  if (!exit_code) {
    program_failure(ctx, result_code("44", 0x0CA0), "ExApi_CreateProcess", __LINE__, platform::os::last_error());
    return false;
  }
  if (*exit_code != 0) {
    program_failure(ctx, result_code("44", 0x0CA3), "imagerender.exe", __LINE__, static_cast<uint32_t>(*exit_code));
    return false;
  }
  return true;
}

}  // namespace formengine
