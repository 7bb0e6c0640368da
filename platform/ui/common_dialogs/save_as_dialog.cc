/*
 * Answers the Save As and Open dialogs through one shared routine: log the request, let the screen
 * presenter ask when it is to take the question, else read the answer setting. The request's
 * strings are in the ANSI code page while the presenter is given UTF-8, so on_screen() converts in
 * both directions. An answer from a setting is returned just as it was read.
 */
#include "platform/ui/common_dialogs/save_as_dialog.h"

#include <cstdio>

#include "platform/os/codepages/code_page.h"
#include "platform/os/settings/settings.h"
#include "platform/ui/screen/screen_presenter.h"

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

std::string utf8_of_ansi(std::string_view text) {
  // Text that fails to convert becomes an empty string, so the dialog is still shown, with that
  // part blank.
  return platform::os::utf16_to_utf8(platform::os::ansi_to_utf16(text).value_or(u"")).value_or("");
}

// The person's answer on the desktop, in the ANSI code page as the callers
// hold file names (a name without an ANSI form stays as the desktop gave it).
std::optional<std::string> on_screen(ScreenPresenter& presenter, bool save, const SaveAsRequest& request) {
  ScreenFileRequest shown{save, utf8_of_ansi(request.title), utf8_of_ansi(request.initial_name),
                          utf8_of_ansi(request.filter)};
  std::optional<std::string> chosen = presenter.file_dialog(shown);
  if (!chosen) return std::nullopt;
  return platform::os::utf8_to_ansi(*chosen).value_or(*chosen);
}

std::optional<std::string> file_dialog(const char* kind, std::string_view answer_setting, bool save,
                                       const SaveAsRequest& request) {
  record_dialog(kind, request);
  if (ScreenPresenter* presenter = presenter_for_unanswered(answer_setting))
    return on_screen(*presenter, save, request);
  std::optional<std::string> answer = platform::os::setting(answer_setting);
  if (!answer || answer->empty()) return std::nullopt;
  return answer;
}

}  // namespace

std::optional<std::string> save_as_dialog(const SaveAsRequest& request) {
  // The two dialogs differ only in the word logged, the setting read and the save flag.
  return file_dialog("save-as", "SAVE_AS_ANSWER", true, request);
}

std::optional<std::string> open_file_dialog(const FileDialogRequest& request) {
  return file_dialog("open", "OPEN_ANSWER", false, request);
}

}  // namespace platform::ui
