// A window's menu bar on the desktop: a row above the drawing area, a
// button for each command of the bar and a menu button for each popup (its
// commands, nested popups, separators and check marks as GTK menus). A
// choice is the window layer's choose_window_menu_command on the window's
// thread, which opens the popups on the way and refuses a grayed command.
// Built again only when the menu's texts or states change. Lives on the
// presenter's thread.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "platform/ui/windows/window.h"

namespace platform::ui::screen {

class ShownMenuBar {
 public:
  explicit ShownMenuBar(WindowHandle model);
  ~ShownMenuBar();
  ShownMenuBar(const ShownMenuBar&) = delete;
  ShownMenuBar& operator=(const ShownMenuBar&) = delete;

  // The row (hidden while the window has no menu bar).
  GtkWidget* widget() const { return row_; }
  // Takes the model's menu again; the GTK window holds the actions.
  void update(GtkWidget* window);

 private:
  WindowHandle model_;
  GtkWidget* row_;
  std::string shown_;  // what the row was built from
};

}  // namespace platform::ui::screen
