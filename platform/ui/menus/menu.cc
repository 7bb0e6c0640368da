// Menus are kept in the layer's own table (each created menu is live until
// destroyed); a window's menu bar is a field of its record. No lock is held
// while a window procedure runs.

#include "platform/ui/menus/menu.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/windows/window_internal.h"
#include "platform/ui/windows/window_parents.h"

namespace platform::ui {

// An entry either opens `popup` or gives `command`; add_item fills one of the two, depending on
// the popup flag.
struct MenuItemRecord {
  uint32_t flags = 0;
  uint32_t command = 0;
  Menu* popup = nullptr;
  std::u16string text;
};

struct Menu {
  bool popup_menu = false;
  std::vector<MenuItemRecord> items;
};

namespace {

// A menu handle is the Menu's address. `live` is asked before a handle is followed, so a destroyed
// or unknown one is refused without being read. The mutex guards both the set and the menus'
// items.
struct Menus {
  std::recursive_mutex mutex;
  std::set<Menu*> live;
};

Menus& menus() {
  // Never deleted, so the table can still be used while other static objects are destroyed at
  // exit.
  static Menus* instance = new Menus();
  return *instance;
}

// An item found by command or position, with the popups on the way to it
// (outermost first, each with the menu that holds it and its position).
struct Found {
  MenuItemRecord* item = nullptr;
  struct Step {
    Menu* holder;
    int position;
  };
  std::vector<Step> path;
};

// Searches depth first and stops at the first match. An entry with a popup is never matched by its
// own command, only searched. On success `path` holds the popups leading to the item, and is left
// as it was on failure. The item pointer leads into a vector, so it holds only under the lock and
// until items are added or removed.
bool find_command(Menu* menu, uint32_t command, Found& found) {
  for (size_t i = 0; i < menu->items.size(); ++i) {
    MenuItemRecord& item = menu->items[i];
    if (item.popup != nullptr) {
      found.path.push_back({menu, static_cast<int>(i)});
      if (find_command(item.popup, command, found)) return true;
      // The popup held no match, so its step must not stay in the path of an item found elsewhere.
      found.path.pop_back();
    } else if (!(item.flags & kMenuSeparator) && item.command == command) {
      found.item = &item;
      return true;
    }
  }
  return false;
}

// The item under the menus' lock (held by the caller); null when missing.
MenuItemRecord* item_of(MenuHandle menu, uint32_t item, MenuBy by) {
  if (menus().live.count(menu) == 0) return nullptr;
  // A position counts in this menu alone, while a command is also looked for in its popups.
  if (by == MenuBy::kPosition) return item < menu->items.size() ? &menu->items[item] : nullptr;
  Found found;
  return find_command(menu, item, found) ? found.item : nullptr;
}

void destroy_locked(Menu* menu) {
  // Taken off the list before its popups are visited, so a menu reachable by two ways is deleted
  // once and a loop of popups comes to an end.
  if (menus().live.erase(menu) == 0) return;
  for (MenuItemRecord& item : menu->items) {
    if (item.popup != nullptr) destroy_locked(item.popup);
  }
  delete menu;
}

MenuHandle make_menu(bool popup) {
  std::lock_guard guard(menus().mutex);
  auto* menu = new Menu();
  menu->popup_menu = popup;
  menus().live.insert(menu);
  return menu;
}

// The popup flag decides how `command_or_popup` is read: as a menu handle or as a command number.
bool add_item(MenuHandle menu, size_t position, uint32_t flags, uintptr_t command_or_popup, std::u16string_view text) {
  std::lock_guard guard(menus().mutex);
  if (menus().live.count(menu) == 0) return false;
  MenuItemRecord item;
  item.flags = flags;
  item.text = text;
  if (flags & kMenuPopup) {
    item.popup = reinterpret_cast<Menu*>(command_or_popup);
    // The popup must be live and not the menu itself. Nothing has been added yet, so a refusal
    // leaves the menu unchanged.
    if (menus().live.count(item.popup) == 0 || item.popup == menu) return false;
  } else {
    item.command = static_cast<uint32_t>(command_or_popup);
  }
  // A position past the end appends: 9 in a menu of 3 items becomes 3. append_menu relies on this
  // by passing SIZE_MAX.
  position = std::min(position, menu->items.size());
  menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
  return true;
}

bool blocked(uint32_t flags) { return (flags & (kMenuGrayed | kMenuDisabled)) != 0; }

}  // namespace

MenuHandle create_menu() { return make_menu(false); }
MenuHandle create_popup_menu() { return make_menu(true); }

bool destroy_menu(MenuHandle menu) {
  std::lock_guard guard(menus().mutex);
  if (menus().live.count(menu) == 0) return false;
  destroy_locked(menu);
  return true;
}

bool is_menu(MenuHandle menu) {
  std::lock_guard guard(menus().mutex);
  return menus().live.count(menu) != 0;
}

bool append_menu(MenuHandle menu, uint32_t flags, uintptr_t command_or_popup, std::u16string_view text) {
  return add_item(menu, SIZE_MAX, flags, command_or_popup, text);
}

bool insert_menu(MenuHandle menu, uint32_t position, uint32_t flags, uintptr_t command_or_popup,
                 std::u16string_view text) {
  return add_item(menu, position, flags, command_or_popup, text);
}

bool remove_menu_item(MenuHandle menu, uint32_t item, MenuBy by) {
  std::lock_guard guard(menus().mutex);
  if (menus().live.count(menu) == 0) return false;
  if (by == MenuBy::kPosition) {
    if (item >= menu->items.size()) return false;
    // Only the entry goes; a popup it opened is not destroyed and stays live.
    menu->items.erase(menu->items.begin() + item);
    return true;
  }
  Found found;
  if (!find_command(menu, item, found)) return false;
  // The last step names the entry that opens the innermost popup, so that popup is the menu
  // holding the item. An empty path means that the item lies in `menu` itself.
  Menu* holder = found.path.empty() ? menu : found.path.back().holder->items[static_cast<size_t>(found.path.back().position)].popup;
  // The item's index is its distance from the start of the holder's items.
  holder->items.erase(holder->items.begin() + (found.item - holder->items.data()));
  return true;
}

int menu_item_count(MenuHandle menu) {
  std::lock_guard guard(menus().mutex);
  return menus().live.count(menu) != 0 ? static_cast<int>(menu->items.size()) : -1;
}

MenuHandle sub_menu(MenuHandle menu, int position) {
  std::lock_guard guard(menus().mutex);
  // A negative position is turned away before the cast, which would make it a huge unsigned one.
  MenuItemRecord* item = position < 0 ? nullptr : item_of(menu, static_cast<uint32_t>(position), MenuBy::kPosition);
  return item != nullptr ? item->popup : nullptr;
}

uint32_t menu_item_id(MenuHandle menu, int position) {
  std::lock_guard guard(menus().mutex);
  MenuItemRecord* item = position < 0 ? nullptr : item_of(menu, static_cast<uint32_t>(position), MenuBy::kPosition);
  // An entry that opens a popup has no command to give, so it answers like a missing item.
  return item != nullptr && item->popup == nullptr ? item->command : kMenuNoItem;
}

std::u16string menu_item_text(MenuHandle menu, uint32_t item, MenuBy by) {
  std::lock_guard guard(menus().mutex);
  MenuItemRecord* found = item_of(menu, item, by);
  return found != nullptr ? found->text : std::u16string();
}

bool set_menu_item_text(MenuHandle menu, uint32_t item, MenuBy by, std::u16string_view text) {
  std::lock_guard guard(menus().mutex);
  MenuItemRecord* found = item_of(menu, item, by);
  if (found == nullptr) return false;
  found->text = text;
  return true;
}

uint32_t menu_item_state(MenuHandle menu, uint32_t item, MenuBy by) {
  std::lock_guard guard(menus().mutex);
  MenuItemRecord* found = item_of(menu, item, by);
  return found != nullptr ? found->flags : kMenuNoItem;
}

uint32_t check_menu_command(MenuHandle menu, uint32_t item, MenuBy by, bool checked) {
  std::lock_guard guard(menus().mutex);
  MenuItemRecord* found = item_of(menu, item, by);
  if (found == nullptr) return kMenuNoItem;
  // The answer is the earlier check flag alone, 0 when the item was not checked, which differs
  // from the kMenuNoItem of a missing item.
  uint32_t previous = found->flags & kMenuChecked;
  found->flags = checked ? found->flags | kMenuChecked : found->flags & ~kMenuChecked;
  return previous;
}

uint32_t enable_menu_command(MenuHandle menu, uint32_t item, MenuBy by, uint32_t state) {
  std::lock_guard guard(menus().mutex);
  MenuItemRecord* found = item_of(menu, item, by);
  if (found == nullptr) return kMenuNoItem;
  uint32_t previous = found->flags & (kMenuGrayed | kMenuDisabled);
  // Only the grayed and disabled bits are replaced; other bits of `state` are ignored, and the
  // item keeps its check mark and kind.
  found->flags = (found->flags & ~(kMenuGrayed | kMenuDisabled)) | (state & (kMenuGrayed | kMenuDisabled));
  return previous;
}

bool set_window_menu(WindowHandle window, MenuHandle menu) {
  // is_menu releases the menus' lock before the registry's is taken, so the two are not held
  // together. A null menu takes the bar away; the menu that was set before is not destroyed.
  if (menu != nullptr && !is_menu(menu)) return false;
  std::lock_guard guard(registry().mutex);
  if (live(window) == nullptr) return false;
  window->menu = menu;
  return true;
}

MenuHandle window_menu(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  return live(window) != nullptr ? window->menu : nullptr;
}

// Looks the command up twice, since the window procedure runs in between and may change the menu.
// False means that the command was not sent: no menu, a disabled window, no such command, or a
// blocked one.
bool choose_window_menu_command(WindowHandle window, uint32_t command) {
  MenuHandle bar = window_menu(window);
  if (bar == nullptr || !window_enabled(window)) return false;
  // The popups are copied out under the lock, so that it can be released before messages are sent.
  std::vector<std::pair<MenuHandle, int>> popups;
  {
    std::lock_guard guard(menus().mutex);
    Found found;
    if (menus().live.count(bar) == 0 || !find_command(bar, command, found)) return false;
    for (const Found::Step& step : found.path) {
      popups.emplace_back(step.holder->items[static_cast<size_t>(step.position)].popup, step.position);
    }
  }
  // Each popup on the way opens (its owner prepares it), then the states
  // are read as the user sees them.
  for (const auto& [popup, position] : popups) {
    // Outermost first: for a command in a popup at position 4 of the popup at position 0 of the
    // bar, the window is told of position 0 and then of 4.
    send_message(window, kInitWindowMenuPopupMessage, reinterpret_cast<uintptr_t>(popup), position);
  }
  {
    std::lock_guard guard(menus().mutex);
    Found found;
    // The first search's pointers may no longer hold after the messages, so the bar is checked and
    // searched afresh.
    if (menus().live.count(bar) == 0 || !find_command(bar, command, found) || blocked(found.item->flags)) return false;
    for (const Found::Step& step : found.path) {
      // A grayed or disabled popup on the way blocks the command too, as a user could not open it.
      if (blocked(step.holder->items[static_cast<size_t>(step.position)].flags)) return false;
    }
  }
  // The upper half of the parameter is left without kFromAccelerator, which tells a menu choice
  // from an accelerator key.
  send_message(window, kCommandMessage, command, 0);
  return true;
}

// Called when a window goes: its menu bar goes with it.
void destroy_window_menu(WindowHandle window) {
  MenuHandle menu = nullptr;
  {
    std::lock_guard guard(registry().mutex);
    if (live(window) == nullptr) return;
    // The handle is taken out of the window under the registry's lock, so the window no longer
    // names the menu when it is destroyed below, after that lock is released.
    menu = std::exchange(window->menu, nullptr);
  }
  if (menu != nullptr) destroy_menu(menu);
}

}  // namespace platform::ui
