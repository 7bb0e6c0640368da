#include "files/tools/window/records/record_menu.h"

#include <string>
#include <vector>

#include "files/tools/window/records/record_texts.h"
#include "platform/ui/window_parents.h"

#if __has_include("platform/ui/menu.h")
#include "platform/ui/accelerators.h"
#include "platform/ui/menu.h"
#endif

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

}  // namespace

#if __has_include("platform/ui/menu.h")
#else
// Until the window layer has menus: the state of the items kept here.
namespace {
struct ItemState {
  uint32_t command;
  bool enabled;
};
std::vector<ItemState>& item_states() {
  static std::vector<ItemState> states;
  return states;
}
}  // namespace

void build_record_menu(RecordWindow&) { item_states().clear(); }
void destroy_record_menu(RecordWindow&) {}
void enable_record_command(RecordWindow& window, uint32_t command, bool enabled) {
  for (RecordButton* button = window.buttons; button->id != 0; ++button) {
    if (button->id == command) ui::enable_window(button->window, enabled);
  }
  for (ItemState& state : item_states()) {
    if (state.command == command) {
      state.enabled = enabled;
      return;
    }
  }
  item_states().push_back({command, enabled});
}
bool record_command_enabled(const RecordWindow&, uint32_t command) {
  for (const ItemState& state : item_states()) {
    if (state.command == command) return state.enabled;
  }
  return true;
}
void check_input_mode(RecordWindow&) {}
void disable_input_modes(RecordWindow& window) {
  enable_record_command(window, 402, false);
  enable_record_command(window, 403, false);
}
bool translate_record_key(RecordWindow&, const ui::Message&) { return false; }
#endif

}  // namespace filetoolwin
