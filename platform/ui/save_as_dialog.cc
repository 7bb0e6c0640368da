/*
 * Notes the request in the file DIALOG_FILE names, if set, and answers it from the SAVE_AS_ANSWER
 * setting.
 */
#include "platform/ui/save_as_dialog.h"

#include <cstdio>

#include "platform/os/settings.h"

namespace platform::ui {

namespace {

void record_dialog(const SaveAsRequest& request) {
  std::optional<std::string> file = platform::os::setting("DIALOG_FILE");
  if (!file || file->empty()) return;
  // Appending keeps earlier entries; a file that cannot be opened is skipped and leaves the answer
  // unchanged.
  if (FILE* out = std::fopen(file->c_str(), "a")) {
    std::fprintf(out, "save-as|%s|%s\n", request.initial_name.c_str(), request.filter.c_str());
    std::fclose(out);
  }
}

}  // namespace

std::optional<std::string> save_as_dialog(const SaveAsRequest& request) {
  record_dialog(request);
  std::optional<std::string> answer = platform::os::setting("SAVE_AS_ANSWER");
  // An empty answer counts as none.
  if (!answer || answer->empty()) return std::nullopt;
  return answer;
}

}  // namespace platform::ui
