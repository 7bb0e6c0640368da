/*
 * Mirrors a window's menu, or a dialog's own when it has none, as a row of GTK buttons. Each
 * update reads the menu into a tree of entries, writes that tree as text and compares it with the
 * text of the last build; only a difference rebuilds the row. Popup items become actions in one
 * group placed on the window, while plain top-level items are buttons with their own handler. Both
 * kinds end in the same function, which sends the command to the window's thread.
 */
#include "platform/ui/gtk/shown_menu_bar.h"

#include <algorithm>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/screen/screen_presenter.h"

namespace platform::ui::screen {
namespace {

// The prefix by which menu items find their actions: command 12 is "menu.c12". The group must be
// inserted under this same name.
constexpr char kActionGroup[] = "menu";

struct MenuEntry {
  std::u16string text;
  uint32_t flags = 0;
  uint32_t command = 0;
  std::vector<MenuEntry> items;  // a popup's
};

// The depth limit ends the recursion even if a menu contains itself: the bar is depth 0, and
// popups deeper than 8 come back empty.
std::vector<MenuEntry> read_menu(MenuHandle menu, int depth = 0) {
  std::vector<MenuEntry> entries;
  if (menu == nullptr || depth > 8) return entries;
  int count = menu_item_count(menu);
  for (int position = 0; position < count; ++position) {
    auto at = static_cast<uint32_t>(position);
    MenuEntry entry{menu_item_text(menu, at, MenuBy::kPosition), menu_item_state(menu, at, MenuBy::kPosition),
                    menu_item_id(menu, position), {}};
    // Tested before the popup bit, so that the answer for a missing item is not read as flags.
    if (entry.flags == kMenuNoItem) break;  // the menu went meanwhile
    if (entry.flags & kMenuPopup) entry.items = read_menu(sub_menu(menu, position), depth + 1);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// A dialog's own menu: its template names commands by the popup they are in
// and the popups' captions; a popup without a caption is a menu button
// "Menu" (numbered when there are more).
std::vector<MenuEntry> read_dialog_menu(WindowHandle dialog) {
  std::vector<MenuEntry> bar;
  std::vector<int> popups;
  std::vector<DialogMenuView> items = dialog_menu(dialog);
  std::vector<std::u16string> captions = dialog_menu_popups(dialog);
  // Collects each popup number once, in order of first appearance, which is also the order on the
  // bar.
  for (const DialogMenuView& item : items)
    if (std::find(popups.begin(), popups.end(), item.popup) == popups.end()) popups.push_back(item.popup);
  for (size_t at = 0; at < popups.size(); ++at) {
    size_t position = static_cast<size_t>(popups[at]);
    // The popup's own number finds its caption, but the made-up name counts places on the bar: the
    // second popup without a caption among three is "Menu &2".
    std::u16string caption = position < captions.size() && !captions[position].empty() ? captions[position]
                             : popups.size() == 1 ? u"&Menu"
                                                   : u"Menu &" + platform::os::utf8_to_utf16(std::to_string(at + 1)).value_or(u"");
    MenuEntry popup{caption, kMenuPopup, 0, {}};
    for (const DialogMenuView& item : items) {
      if (item.popup != popups[at]) continue;
      uint32_t flags = (item.checked ? kMenuChecked : 0) | (item.grayed ? kMenuGrayed : 0);
      popup.items.push_back(MenuEntry{item.text, flags, item.command, {}});
    }
    bar.push_back(std::move(popup));
  }
  return bar;
}

// What the row is built from, to build it again only when it changed.
void describe(const std::vector<MenuEntry>& entries, std::string& out) {
  for (const MenuEntry& entry : entries) {
    out += platform::os::utf16_to_utf8(entry.text).value_or("?") + '\x01' + std::to_string(entry.flags) + '\x01' +
           std::to_string(entry.command) + '{';
    describe(entry.items, out);
    out += '}';
  }
}

// A caption as GTK shows it: "&" marks the mnemonic ("_"), the text after a
// tab (the accelerator's name) and the layer's control characters go.
std::string label_of(const MenuEntry& entry) {
  std::u16string text = entry.text.substr(0, entry.text.find(u'\t'));
  std::u16string shown;
  for (size_t at = 0; at < text.size(); ++at) {
    char16_t c = text[at];
    if (c < 0x20) continue;
    if (c == u'&' && at + 1 < text.size() && text[at + 1] != u'&') c = u'_';
    else if (c == u'_') shown += u'_';
    shown += c;
  }
  std::string label = platform::os::utf16_to_utf8(shown).value_or("?");
  // The check mark is part of the label because the actions carry no state of their own.
  return (entry.flags & kMenuChecked) ? "\u2713 " + label : label;
}

bool choosable(const MenuEntry& entry) { return (entry.flags & (kMenuGrayed | kMenuDisabled)) == 0; }

std::string action_name(uint32_t command) { return "c" + std::to_string(command); }

// A window's menu command, or a dialog's own when the window has no menu.
void choose(WindowHandle model, uint32_t command) {
  run_on_window_thread(model, [model, command] {
    if (window_menu(model) != nullptr) choose_window_menu_command(model, command);
    else choose_menu_command(model, command);
  });
}

struct ActionTarget {
  WindowHandle model;
  uint32_t command;
};

// An action's name comes from its command alone, so of two items with the same command the later
// one's action replaces the earlier one's.
void add_action(GSimpleActionGroup* group, WindowHandle model, const MenuEntry& entry) {
  GSimpleAction* action = g_simple_action_new(action_name(entry.command).c_str(), nullptr);
  g_simple_action_set_enabled(action, choosable(entry));
  g_signal_connect_data(
      action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
        auto* target = static_cast<ActionTarget*>(data);
        choose(target->model, target->command);
      }),
      new ActionTarget{model, entry.command}, +[](gpointer data, GClosure*) { delete static_cast<ActionTarget*>(data); },
      GConnectFlags{});
  g_action_map_add_action(G_ACTION_MAP(group), G_ACTION(action));
  g_object_unref(action);
}

// A popup's items as a GTK menu: separators begin a new section.
GMenu* menu_model(const std::vector<MenuEntry>& items, GSimpleActionGroup* group, WindowHandle model) {
  GMenu* menu = g_menu_new();
  GMenu* section = g_menu_new();
  // Empty sections are dropped, so leading, trailing or repeated separators leave no gap: A,
  // separator, separator, B gives two sections. A fresh section is always left in place for the
  // next item.
  auto close_section = [&] {
    if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0) g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
    g_object_unref(section);
    section = g_menu_new();
  };
  for (const MenuEntry& item : items) {
    if (item.flags & kMenuSeparator) {
      close_section();
    } else if (item.flags & kMenuPopup) {
      GMenu* popup = menu_model(item.items, group, model);
      g_menu_append_submenu(section, label_of(item).c_str(), G_MENU_MODEL(popup));
      // The parent menu holds its own reference to the popup.
      g_object_unref(popup);
    } else {
      add_action(group, model, item);
      g_menu_append(section, label_of(item).c_str(), (std::string(kActionGroup) + "." + action_name(item.command)).c_str());
    }
  }
  close_section();
  // close_section has just made one more section, which nothing will use.
  g_object_unref(section);
  return menu;
}

}  // namespace

ShownMenuBar::ShownMenuBar(WindowHandle model) : model_(model) {
  row_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  // Takes a reference of its own, so the row lives until the destructor even if its parent window
  // goes first.
  g_object_ref_sink(row_);
  gtk_widget_set_visible(row_, FALSE);
}

ShownMenuBar::~ShownMenuBar() { g_object_unref(row_); }

void ShownMenuBar::update(GtkWidget* window) {
  MenuHandle menu = window_menu(model_);
  std::vector<MenuEntry> bar = menu != nullptr ? read_menu(menu) : read_dialog_menu(model_);
  std::string shown;
  describe(bar, shown);
  // An unchanged menu keeps its widgets, so an update does not disturb a popup that is open.
  if (shown == shown_) return;
  shown_ = shown;
  while (GtkWidget* child = gtk_widget_get_first_child(row_)) gtk_box_remove(GTK_BOX(row_), child);
  GSimpleActionGroup* group = g_simple_action_group_new();
  for (const MenuEntry& entry : bar) {
    // A separator has no meaning between buttons on the bar itself.
    if (entry.flags & kMenuSeparator) continue;
    GtkWidget* item;
    if (entry.flags & kMenuPopup) {
      item = gtk_menu_button_new();
      GMenu* popup = menu_model(entry.items, group, model_);
      gtk_menu_button_set_menu_model(GTK_MENU_BUTTON(item), G_MENU_MODEL(popup));
      g_object_unref(popup);
      gtk_menu_button_set_label(GTK_MENU_BUTTON(item), label_of(entry).c_str());
      gtk_menu_button_set_use_underline(GTK_MENU_BUTTON(item), TRUE);
      gtk_menu_button_set_always_show_arrow(GTK_MENU_BUTTON(item), FALSE);
    } else {
      item = gtk_button_new_with_mnemonic(label_of(entry).c_str());
      gtk_widget_set_sensitive(item, choosable(entry));
      WindowHandle model = model_;
      uint32_t command = entry.command;
      g_signal_connect_data(
          item, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
            auto* target = static_cast<ActionTarget*>(data);
            choose(target->model, target->command);
          }),
          new ActionTarget{model, command}, +[](gpointer data, GClosure*) { delete static_cast<ActionTarget*>(data); },
          GConnectFlags{});
    }
    gtk_widget_add_css_class(item, "flat");
    gtk_box_append(GTK_BOX(row_), item);
  }
  // Replaces the group of the previous build. It sits on the window because a menu item's action
  // is looked up from its widget through the ancestors.
  gtk_widget_insert_action_group(window, kActionGroup, G_ACTION_GROUP(group));
  g_object_unref(group);
  // A window without any menu entries gives the row no space.
  gtk_widget_set_visible(row_, !bar.empty());
}

}  // namespace platform::ui::screen
