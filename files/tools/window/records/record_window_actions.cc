#include "files/tools/window/records/record_window_actions.h"

#include "files/tools/window/keys/key_dialogs.h"

namespace filetoolwin {

// Until the key dialogs are linked in, the key choice is cancelled.
int32_t run_key_choice_dialog(platform::ui::WindowHandle owner, UtilityFileBlock* file, int32_t* key_number)
    __attribute__((weak));

bool choose_key_of_reference(RecordWindow& window) {
  int32_t key = window.key_of_reference;
  auto* volatile dialog = &run_key_choice_dialog;
  if (dialog == nullptr) return false;
  if (run_key_choice_dialog(window.window, window.file, &key) != 1) return false;
  window.key_of_reference = key;
  window.file->keyOfReference = static_cast<uint8_t>(key);
  return true;
}

void show_about(RecordWindow&) {}

void show_window_help(RecordWindow&) {}

}  // namespace filetoolwin
