// Menus of top-level windows: a menu bar of commands and popups, popups
// nested in popups, separators, check marks and the grayed and disabled
// states. Items are found by their command (searching the popups too, the
// first match) or by their position in one menu. A window shows one menu
// bar; destroying the window destroys its menu with every popup in it.
// Without a desktop the user chooses commands through
// choose_window_menu_command, which sends what a click in the menu would.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/windows/window.h"

namespace platform::ui {

struct Menu;
using MenuHandle = Menu*;

// Item flags and states.
inline constexpr uint32_t kMenuEnabled = 0x0000;
inline constexpr uint32_t kMenuGrayed = 0x0001;     // shown gray, cannot be chosen
inline constexpr uint32_t kMenuDisabled = 0x0002;   // cannot be chosen
inline constexpr uint32_t kMenuChecked = 0x0008;
inline constexpr uint32_t kMenuPopup = 0x0010;      // the item opens a popup (its "command" is the popup)
inline constexpr uint32_t kMenuSeparator = 0x0800;
// Answer of menu_item_state for an item that is not there.
inline constexpr uint32_t kMenuNoItem = 0xFFFFFFFF;

// How an item is named: by its command, or by its position in the menu given.
enum class MenuBy { kCommand, kPosition };

// The menu sent when a popup opens: first the popup, second its position.
inline constexpr uint32_t kInitWindowMenuPopupMessage = 0x0117;

MenuHandle create_menu();        // a menu bar
MenuHandle create_popup_menu();
// Destroys the menu and every popup in it; false when it is no menu.
bool destroy_menu(MenuHandle menu);
bool is_menu(MenuHandle menu);

// Adds an item at the end (append) or before the item at `position`
// (insert; past the end: at the end). For kMenuPopup, `command_or_popup`
// is the popup, which then belongs to this menu.
bool append_menu(MenuHandle menu, uint32_t flags, uintptr_t command_or_popup, std::u16string_view text);
bool insert_menu(MenuHandle menu, uint32_t position, uint32_t flags, uintptr_t command_or_popup,
                 std::u16string_view text);
bool remove_menu_item(MenuHandle menu, uint32_t item, MenuBy by);

int menu_item_count(MenuHandle menu);
// The popup at `position`, or null.
MenuHandle sub_menu(MenuHandle menu, int position);
// The command at `position`; kMenuNoItem for a popup or no item.
uint32_t menu_item_id(MenuHandle menu, int position);

std::u16string menu_item_text(MenuHandle menu, uint32_t item, MenuBy by);
bool set_menu_item_text(MenuHandle menu, uint32_t item, MenuBy by, std::u16string_view text);
// The item's flags (kMenuGrayed, kMenuChecked, kMenuPopup, ...), or kMenuNoItem.
uint32_t menu_item_state(MenuHandle menu, uint32_t item, MenuBy by);
// Sets or clears the check mark; the previous state (kMenuChecked or 0), or
// kMenuNoItem.
uint32_t check_menu_command(MenuHandle menu, uint32_t item, MenuBy by, bool checked);
// Sets kMenuEnabled, kMenuGrayed or kMenuDisabled; the previous state, or
// kMenuNoItem.
uint32_t enable_menu_command(MenuHandle menu, uint32_t item, MenuBy by, uint32_t state);

// The window's menu bar (null: none); the previous one is not destroyed.
bool set_window_menu(WindowHandle window, MenuHandle menu);
MenuHandle window_menu(WindowHandle window);

// The user opens the popups on the way to `command` in the window's menu
// bar (the window gets kInitWindowMenuPopupMessage for each) and chooses
// it: the window gets the command message with `command`. False (nothing
// chosen) when the window is disabled or the command is missing, grayed,
// disabled or inside a grayed or disabled popup.
bool choose_window_menu_command(WindowHandle window, uint32_t command);

}  // namespace platform::ui
