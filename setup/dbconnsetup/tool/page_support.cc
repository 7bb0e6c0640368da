#include "setup/dbconnsetup/tool/page_support.h"

namespace dbconnsetup {
namespace {

namespace ui = platform::ui;

int filling_depth = 0;  // the tool has one thread

}  // namespace

void ShowHelp(uint32_t) {}
void close_help_windows() {}

FillingControls::FillingControls() { ++filling_depth; }
FillingControls::~FillingControls() { --filling_depth; }
bool filling_controls() { return filling_depth > 0; }

void report_changed(ui::WindowHandle page, bool changed) {
  if (!filling_controls()) ui::page_changed(page, changed);
}

uint32_t checked_button(ui::WindowHandle dialog, std::span<const uint32_t> group) {
  for (uint32_t id : group) {
    if (ui::send_item_message(dialog, id, ui::kButtonGetCheckMessage, 0, 0) == static_cast<intptr_t>(ui::kChecked)) {
      return id;
    }
  }
  return 0;
}

void check_button(ui::WindowHandle dialog, std::span<const uint32_t> group, uint32_t id) {
  for (uint32_t button : group) {
    ui::send_item_message(dialog, button, ui::kButtonSetCheckMessage, button == id ? ui::kChecked : ui::kUnchecked, 0);
  }
}

bool has_non_blank(std::u16string_view text) { return text.find_first_not_of(u' ') != std::u16string_view::npos; }

ui::ControlTemplate password_edit(uint32_t id) {
  ui::ControlTemplate edit{id, ui::ControlKind::kEdit, u""};
  edit.password = true;
  return edit;
}

void limit_text(ui::WindowHandle dialog, std::span<const uint32_t> ids, uintptr_t characters) {
  // The limit message of an edit box sets a combo box's field too.
  for (uint32_t id : ids) ui::send_item_message(dialog, id, ui::kEditLimitTextMessage, characters, 0);
}

void fill_combo(ui::WindowHandle dialog, uint32_t id, const std::vector<std::u16string>& lines) {
  std::u16string text = ui::item_text(dialog, id);
  ui::send_item_message(dialog, id, ui::kComboResetContentMessage, 0, 0);
  for (const std::u16string& line : lines) {
    ui::send_item_message(dialog, id, ui::kComboAddStringMessage, 0, reinterpret_cast<intptr_t>(line.c_str()));
  }
  FillingControls filling;
  ui::set_item_text(dialog, id, text);
}

bool combo_holds(ui::WindowHandle dialog, uint32_t id, const std::u16string& text) {
  return ui::send_item_message(dialog, id, ui::kComboFindStringExactMessage, static_cast<uintptr_t>(-1),
                               reinterpret_cast<intptr_t>(text.c_str())) != ui::kListError;
}

std::u16string chosen_line(ui::WindowHandle dialog, uint32_t id) {
  intptr_t index = ui::send_item_message(dialog, id, ui::kComboGetSelectionMessage, 0, 0);
  if (index < 0) return {};
  intptr_t length = ui::send_item_message(dialog, id, ui::kComboGetTextLengthMessage, static_cast<uintptr_t>(index), 0);
  if (length < 0) return {};
  std::u16string line(static_cast<size_t>(length) + 1, u'\0');
  ui::send_item_message(dialog, id, ui::kComboGetTextMessage, static_cast<uintptr_t>(index),
                        reinterpret_cast<intptr_t>(line.data()));
  line.resize(static_cast<size_t>(length));
  return line;
}

intptr_t page_message(const PageBehaviour& behaviour, ToolState*& state, ui::WindowHandle page, uint32_t message,
                      uintptr_t first, intptr_t second) {
  if (message == ui::kInitDialogMessage) {
    state = reinterpret_cast<ToolState*>(second);
    behaviour.set_up(page, *state);
    return 1;
  }
  if (state == nullptr) return 0;
  switch (message) {
    case ui::kCommandMessage:
      behaviour.command(page, *state, static_cast<uint32_t>(first & 0xFFFF), static_cast<uint16_t>(first >> 16));
      return 0;
    case ui::kNotifyMessage: {
      const auto* notice = reinterpret_cast<const ui::NotifyHeader*>(second);
      switch (notice != nullptr ? notice->code : 0) {
        case ui::kPageKillActive: behaviour.leave(page, *state); return 0;
        case ui::kPageApply: return behaviour.apply(page, *state);
        case ui::kPageHelp: ShowHelp(behaviour.help_context); return 0;
        default: return 0;
      }
    }
    case ui::kDestroyMessage: close_help_windows(); return 0;
    default: return 0;
  }
}

}  // namespace dbconnsetup

#include "setup/dbconnsetup/tool/stored_password.h"

namespace dbconnsetup {

void show_stored_password(platform::ui::WindowHandle dialog, uint32_t id, std::u16string_view stored) {
  platform::ui::set_item_text(dialog, id, UnscramblePassword(stored).value_or(u""));
}

}  // namespace dbconnsetup
