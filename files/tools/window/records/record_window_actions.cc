/*
 * Hands the record window's own handle and file to the shared dialogs. An accepted key is stored
 * in both the window and the file block, which must agree; a cancelled choice changes neither.
 */
#include "files/tools/window/records/record_window_actions.h"

#include "files/tools/window/keys/key_dialogs.h"
#include "files/tools/window/main/about_dialog.h"
#include "files/tools/window/program/program_state.h"
#include "platform/ui/common_dialogs/html_help.h"

namespace filetoolwin {

bool choose_key_of_reference(RecordWindow& window) {
  int32_t key = window.key_of_reference;
  if (run_key_choice_dialog(window.window, window.file, &key) != 1) return false;
  window.key_of_reference = key;
  window.file->keyOfReference = static_cast<uint8_t>(key);
  return true;
}

void show_about(RecordWindow& window) { run_about_dialog(window.window); }

void show_window_help(RecordWindow& window) {
  // The extend flag is tested first because edit is 1 in an extend window too.
  uint32_t topic = window.extend != 0 ? 55 : window.edit != 0 ? 34 : 33;
  platform::ui::show_help_topic(window.window, program_state().help_file, topic);
}

}  // namespace filetoolwin
