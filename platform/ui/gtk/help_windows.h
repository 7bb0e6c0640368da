// The help the programs ask for, on the desktop: one window for each help
// file, titled with the file's name (and the topic asked for), showing the
// file's text read-only and opened at the topic's place. Lives on the
// presenter's thread only.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <map>
#include <string>

namespace platform::ui::screen {

// The text a help window shows of a file: its UTF-8 text, or a text in the
// ANSI code page converted, or a line saying why it cannot be shown.
std::string help_text(const std::string& file);
// Where a topic lies in a help text: the first element whose id (or name)
// is the topic's number; 0 (the top) when none is.
size_t topic_offset(const std::string& text, uint32_t topic);

class HelpWindows {
 public:
  // Shows the file's help window (made when it is not open), at the topic
  // (0: at the top).
  void show(const std::string& file, uint32_t topic);
  void close_all();

 private:
  static gboolean closed(GtkWindow* window, gpointer self);
  std::map<std::string, GtkWidget*> windows_;  // by file, each held by a reference
};

}  // namespace platform::ui::screen
