#include "files/tools/window/records/record_menu.h"

#include <string>

#include "files/tools/window/keys/numbered_texts.h"
#include "platform/ui/menus/accelerators.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/windows/window_parents.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kSeparator = 0;

// An item of a popup: its command (kSeparator for a line), the caption of
// the menu resource with its mnemonic letter between 0x1E and 0x1F, and
// the caption text that replaces it.
struct MenuEntry {
  uint32_t command;
  const char16_t* resource;
  int32_t text;
};

void append_entries(ui::MenuHandle popup, std::initializer_list<MenuEntry> entries) {
  for (const MenuEntry& entry : entries) {
    if (entry.command == kSeparator) {
      ui::append_menu(popup, ui::kMenuSeparator, 0, u"");
    } else {
      ui::append_menu(popup, ui::kMenuEnabled, entry.command, caption(entry.text, entry.resource));
    }
  }
}

void append_popup(ui::MenuHandle bar, const char16_t* resource, int32_t text, std::initializer_list<MenuEntry> entries) {
  ui::MenuHandle popup = ui::create_popup_menu();
  append_entries(popup, entries);
  ui::append_menu(bar, ui::kMenuPopup, reinterpret_cast<uintptr_t>(popup), caption(text, resource));
}

const ui::AcceleratorTable& accelerators() {
  constexpr uint8_t kShift = ui::kModifierShift;
  constexpr uint8_t kControl = ui::kModifierControl;
  static const ui::AcceleratorTable table = {
      {ui::kKeyF1, 0, 221},           {ui::kKeyF1 + 5, 0, 401},         {ui::kKeyF1 + 6, 0, 411},
      {ui::kKeyUp, 0, 501},           {ui::kKeyUp, kControl, 502},      {ui::kKeyUp, kShift, 503},
      {ui::kKeyDown, 0, 511},         {ui::kKeyDown, kControl, 512},    {ui::kKeyDown, kShift, 513},
      {ui::kKeyLeft, 0, 521},         {ui::kKeyLeft, kControl, 522},    {ui::kKeyLeft, kShift, 523},
      {ui::kKeyRight, 0, 531},        {ui::kKeyRight, kControl, 532},   {ui::kKeyRight, kShift, 533},
      {ui::kKeyTab, 0, 541},          {ui::kKeyTab, kShift, 543}};
  return table;
}

ui::WindowHandle button_of(const RecordWindow& window, uint32_t command) {
  for (const RecordButton* button = window.buttons; button->id != 0; ++button) {
    if (button->id == command) return button->window;
  }
  return nullptr;
}

}  // namespace

void build_record_menu(RecordWindow& window) {
  bool extend = window.extend != 0;
  bool edit = window.edit != 0 && !extend;
  ui::MenuHandle bar = ui::create_menu();
  ui::append_menu(bar, ui::kMenuEnabled, window.edit != 0 ? 212 : 214, caption(1, u"終了(\x1EX\x1Fｼ)"));
  ui::MenuHandle view = ui::create_popup_menu();
  append_entries(view, {{204, u"索引キー選択(\x1EK\x1Fｷ)...", 22}});
  if (!extend) {
    append_entries(view, {{305, u"レコード検索(\x1ES\x1Fｹ)", 23},
                          {kSeparator, nullptr, 0},
                          {303, u"先頭レコード(\x1E" u"F\x1Fｾ)", 24},
                          {302, u"前レコード(\x1EP\x1Fﾏ)", 25},
                          {301, u"次レコード(\x1EN\x1Fﾂ)", 26},
                          {304, u"末尾レコード(\x1EL\x1Fﾋ)", 27}});
  }
  ui::append_menu(bar, ui::kMenuPopup, reinterpret_cast<uintptr_t>(view), caption(21, u"表示(\x1E" u"B\x1Fﾋ)"));
  if (edit) {
    append_popup(bar, u"編集(\x1E" u"E\x1Fｳ)", 34,
                 {{306, u"レコード更新(\x1E" u"E\x1Fｺ)", 35},
                  {307, u"レコード挿入(\x1EI\x1Fｿ)", 36},
                  {309, u"レコード削除(\x1E" u"D\x1Fｻ)", 38},
                  {310, u"レコード変長(\x1EL\x1Fﾍ)", 39}});
  } else if (extend) {
    append_popup(bar, u"編集(\x1E" u"E\x1Fｴ)", 34,
                 {{308, u"レコード追加(\x1EI\x1Fﾂ)", 37}, {310, u"レコード変長(\x1EL\x1Fﾍ)", 39}});
  }
  append_popup(bar, u"オプション(\x1EO\x1Fｵ)", 40,
               {{402, u"16進入力(\x1EH\x1Fｼ)", 41},
                {403, u"文字入力(\x1E" u"C\x1Fﾓ)", 42},
                {kSeparator, nullptr, 0},
                {210, u"ﾌｫﾝﾄ指定(\x1E" u"F\x1Fﾌ)...", 43}});
  int32_t help_text = extend ? 337 : edit ? 336 : 335;
  const char16_t* help_resource = extend ? u"拡張ｺﾏﾝﾄﾞについて(\x1E" u"C\x1Fﾓ)"
                                  : edit ? u"編集ｺﾏﾝﾄﾞについて(\x1E" u"C\x1Fﾓ)"
                                         : u"表示ｺﾏﾝﾄﾞについて(\x1E" u"C\x1Fﾓ)";
  append_popup(bar, u"ヘルプ(\x1EH\x1Fﾍ)", 17,
               {{221, help_resource, help_text}, {kSeparator, nullptr, 0}, {211, u"ﾊﾞｰｼﾞｮﾝ情報(\x1E" u"A\x1Fｼ)", 20}});
  ui::set_window_menu(window.window, bar);
  check_input_mode(window);
}

void destroy_record_menu(RecordWindow& window) {
  ui::MenuHandle bar = ui::window_menu(window.window);
  ui::set_window_menu(window.window, nullptr);
  ui::destroy_menu(bar);
}

void enable_record_command(RecordWindow& window, uint32_t command, bool enabled) {
  ui::enable_window(button_of(window, command), enabled);
  ui::enable_menu_command(ui::window_menu(window.window), command, ui::MenuBy::kCommand,
                          enabled ? ui::kMenuEnabled : ui::kMenuGrayed);
}

bool record_command_enabled(const RecordWindow& window, uint32_t command) {
  uint32_t state = ui::menu_item_state(ui::window_menu(window.window), command, ui::MenuBy::kCommand);
  if (state != ui::kMenuNoItem) return (state & (ui::kMenuGrayed | ui::kMenuDisabled)) == 0;
  ui::WindowHandle button = button_of(window, command);
  return button != nullptr && ui::window_enabled(button);
}

void check_input_mode(RecordWindow& window) {
  ui::MenuHandle bar = ui::window_menu(window.window);
  ui::check_menu_command(bar, 402, ui::MenuBy::kCommand, window.input_mode == kHexadecimalInput);
  ui::check_menu_command(bar, 403, ui::MenuBy::kCommand, window.input_mode == kCharacterInput);
}

void disable_input_modes(RecordWindow& window) {
  ui::MenuHandle bar = ui::window_menu(window.window);
  for (uint32_t command : {402u, 403u}) {
    ui::check_menu_command(bar, command, ui::MenuBy::kCommand, false);
    ui::enable_menu_command(bar, command, ui::MenuBy::kCommand, ui::kMenuGrayed);
  }
}

bool translate_record_key(RecordWindow& window, const ui::Message& message) {
  return ui::translate_accelerator(window.window, accelerators(), message);
}

}  // namespace filetoolwin
