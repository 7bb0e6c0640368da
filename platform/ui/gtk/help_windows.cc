/*
 * Shows help files as plain text, one read-only window for each file name, scrolled to the line
 * where a topic's element stands. A call to show finds or makes the window in `windows_`, reads
 * the file anew and replaces the text before it looks for the topic. The map owns one reference to
 * each window, given back when the person closes it or close_all runs. The methods call the
 * toolkit directly, so they belong on the thread that runs its loop.
 */
#include "platform/ui/gtk/help_windows.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/os/codepages/code_page.h"

namespace platform::ui::screen {
namespace {

// A help text larger than this is shown up to it.
constexpr std::streamsize kLargestHelpText = 8 << 20;

// Either separator ends the directory part, so a path written with backslashes is shortened too.
std::string base_name(const std::string& file) {
  size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::string window_title(const std::string& file, uint32_t topic) {
  std::string title = base_name(file);
  if (topic != 0) title += ": topic " + std::to_string(topic);
  return title;
}

GtkTextView* text_view_of(GtkWidget* window) {
  // Relies on the nesting built by new_help_window: the window holds the scrolled window, which
  // holds the text view itself.
  return GTK_TEXT_VIEW(gtk_scrolled_window_get_child(GTK_SCROLLED_WINDOW(gtk_window_get_child(GTK_WINDOW(window)))));
}

GtkWidget* new_help_window() {
  GtkWidget* window = gtk_window_new();
  // This reference is the map's own; it keeps the pointer valid through gtk_window_destroy until
  // the matching unref.
  g_object_ref_sink(window);
  gtk_window_set_default_size(GTK_WINDOW(window), 560, 420);
  GtkWidget* view = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), 8);
  gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), 8);
  GtkWidget* scrolled = gtk_scrolled_window_new();
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), view);
  gtk_window_set_child(GTK_WINDOW(window), scrolled);
  return window;
}

}  // namespace

// Failures come back as a sentence to show, so the caller needs no error path.
std::string help_text(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "The help file " + file + " cannot be opened.";
  std::vector<char> bytes(static_cast<size_t>(kLargestHelpText));
  in.read(bytes.data(), kLargestHelpText);
  // A file shorter than the buffer ends the read early; gcount tells how many bytes are real.
  std::string text(bytes.data(), static_cast<size_t>(in.gcount()));
  if (text.find('\0') != std::string::npos) return "The help file " + file + " holds no text to show.";
  // UTF-8 is tried first. Other bytes are read in the ANSI code page, and only if that fails are
  // the invalid ones replaced.
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  if (auto wide = platform::os::ansi_to_utf16(text)) {
    if (auto converted = platform::os::utf16_to_utf8(*wide)) return *converted;
  }
  char* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string shown(valid);
  g_free(valid);
  return shown;
}

// The result is a byte offset into `text`; 0, the top, also stands for a topic that is not found.
size_t topic_offset(const std::string& text, uint32_t topic) {
  if (topic == 0) return 0;
  const std::string number = std::to_string(topic);
  size_t best = std::string::npos;
  for (const char* attribute : {"id=\"", "name=\""}) {
    // The closing quote is part of the search, so topic 1 does not stop at id="12".
    size_t at = text.find(attribute + number + "\"");
    // The attribute stands alone (not the end of another one's name).
    while (at != std::string::npos && at > 0 && (g_ascii_isalnum(text[at - 1]) || text[at - 1] == '-'))
      at = text.find(attribute + number + "\"", at + 1);
    // npos is the largest size_t, so an attribute that is missing loses, and the earlier of two
    // finds wins.
    if (at < best) best = at;
  }
  if (best == std::string::npos) return 0;
  // The start of the line the element is on.
  size_t line = text.rfind('\n', best);
  return line == std::string::npos ? 0 : line + 1;
}

void HelpWindows::show(const std::string& file, uint32_t topic) {
  auto found = windows_.find(file);
  if (found == windows_.end()) {
    found = windows_.emplace(file, new_help_window()).first;
    // The window carries its own copy of the key, freed with it, by which the close handler finds
    // the map entry.
    g_object_set_data_full(G_OBJECT(found->second), "help-file", g_strdup(file.c_str()), g_free);
    g_signal_connect(found->second, "close-request", G_CALLBACK(&HelpWindows::closed), this);
  }
  GtkWidget* window = found->second;
  gtk_window_set_title(GTK_WINDOW(window), window_title(file, topic).c_str());
  std::string text = help_text(file);
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(text_view_of(window));
  gtk_text_buffer_set_text(buffer, text.c_str(), static_cast<int>(text.size()));
  size_t offset = topic_offset(text, topic);
  GtkTextIter at;
  // The buffer counts characters, not bytes: after one two-byte letter and a newline, byte offset
  // 3 is character 2.
  gtk_text_buffer_get_iter_at_offset(buffer, &at, static_cast<int>(g_utf8_strlen(text.c_str(), static_cast<gssize>(offset))));
  gtk_text_buffer_place_cursor(buffer, &at);
  // A mark is used because scrolling to it waits until the new text's line heights are known,
  // which an iterator would not do.
  GtkTextMark* mark = gtk_text_buffer_create_mark(buffer, nullptr, &at, TRUE);
  gtk_text_view_scroll_to_mark(text_view_of(window), mark, 0, TRUE, 0, 0);
  gtk_window_present(GTK_WINDOW(window));
}

void HelpWindows::close_all() {
  for (auto& [file, window] : windows_) {
    // Destroying a window does not emit "close-request", so `closed` cannot erase from the map
    // during this loop.
    gtk_window_destroy(GTK_WINDOW(window));
    g_object_unref(window);
  }
  windows_.clear();
}

// The person closed one help window.
gboolean HelpWindows::closed(GtkWindow* window, gpointer data) {
  auto* self = static_cast<HelpWindows*>(data);
  const char* file = static_cast<const char*>(g_object_get_data(G_OBJECT(window), "help-file"));
  auto found = file != nullptr ? self->windows_.find(file) : self->windows_.end();
  if (found == self->windows_.end()) return FALSE;
  // The pointer is taken out first, since erasing the entry makes `found` invalid.
  GtkWidget* shown = found->second;
  self->windows_.erase(found);
  gtk_window_destroy(GTK_WINDOW(shown));
  g_object_unref(shown);
  // TRUE tells the toolkit that the request is dealt with; the FALSE above leaves a window not in
  // the map to its default handling.
  return TRUE;
}

}  // namespace platform::ui::screen
