/*
 * Takes and gives back the context block that run_with_context lends to a command, and checks the
 * command's paths, showing a message for each one refused.
 */
#include "files/tools/window/filecommands/file_command_run.h"

#include "files/tools/window/filecommands/file_command_paths.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "platform/os/files/file_path.h"

namespace filetoolwin {
namespace {

constexpr int32_t kEmptyFieldMessage = 1002;
constexpr int32_t kBadValueMessage = 1003;
constexpr int32_t kAllocate = 2;
constexpr int32_t kRelease = 3;

}  // namespace

int32_t take_context(UtilityContext*& context) {
  void* block = nullptr;
  int32_t result = FU0MEMO(nullptr, kAllocate, sizeof(UtilityContext), &block);
  // Success without a block becomes a failure, since run_with_context uses the context whenever
  // the result is 0.
  if (result == 0 && block == nullptr) result = -1;
  context = static_cast<UtilityContext*>(block);
  return result;
}

void release_context(UtilityContext*& context) {
  void* block = context;
  // The pointer is cleared afterwards, so a second release does nothing.
  if (block != nullptr) FU0MEMO(nullptr, kRelease, 0, &block);
  context = nullptr;
}

bool checked_path(const char* given, int32_t field_text, std::string& path) {
  if (given == nullptr || given[0] == '\0') {
    show_message(kEmptyFieldMessage, kMessageOk, {caption_ansi(field_text)});
    return false;
  }
  // The length is measured on the text as given, before its native form is made; on refusal `path`
  // keeps what it held.
  if (!path_fits(given, field_text)) return false;
  path = platform::os::native_path(given);
  return true;
}

bool path_fits(const std::string& path, int32_t field_text) {
  if (path.size() <= kMaxPathLength) return true;
  show_message(kBadValueMessage, kMessageOk, {caption_ansi(field_text), path});
  return false;
}

}  // namespace filetoolwin
