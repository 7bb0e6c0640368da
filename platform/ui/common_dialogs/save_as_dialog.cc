#include "platform/ui/common_dialogs/save_as_dialog.h"

#include <cstdio>

#include "platform/os/settings/settings.h"

namespace platform::ui {

namespace {

void record_dialog(const char* kind, const SaveAsRequest& request) {
  std::optional<std::string> file = platform::os::setting("DIALOG_FILE");
  if (!file || file->empty()) return;
  if (FILE* out = std::fopen(file->c_str(), "a")) {
    std::fprintf(out, "%s|%s|%s\n", kind, request.initial_name.c_str(), request.filter.c_str());
    std::fclose(out);
  }
}

std::optional<std::string> file_dialog(const char* kind, std::string_view answer_setting,
                                       const SaveAsRequest& request) {
  record_dialog(kind, request);
  std::optional<std::string> answer = platform::os::setting(answer_setting);
  if (!answer || answer->empty()) return std::nullopt;
  return answer;
}

}  // namespace

std::optional<std::string> save_as_dialog(const SaveAsRequest& request) {
  return file_dialog("save-as", "SAVE_AS_ANSWER", request);
}

std::optional<std::string> open_file_dialog(const FileDialogRequest& request) {
  return file_dialog("open", "OPEN_ANSWER", request);
}

}  // namespace platform::ui
