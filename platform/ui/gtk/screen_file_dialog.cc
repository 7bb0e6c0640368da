/*
 * Runs GTK's file chooser for one request and passes back a path or nothing. The filter text and
 * the proposed name are applied before the dialog is presented, and a small heap record carries
 * the caller's function to the response handler. That handler is where the record and the dialog
 * end: it reads the chosen file, calls back, then frees both.
 */
#include "platform/ui/gtk/screen_file_dialog.h"

#include <gtk/gtk.h>

#include <string_view>
#include <vector>

namespace platform::ui::screen {
namespace {

// Keeps empty parts, including one after a trailing separator: "a||" gives "a", "" and "". An
// empty text gives one empty part, so the result is never empty.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// "description|pattern;pattern|...||": one filter per pair, the first the
// one shown.
void add_filters(GtkFileChooser* chooser, std::string_view filter) {
  std::vector<std::string> parts = split(filter, '|');
  // Stops at an empty description, which is how the closing "||" ends the list.
  // "Text|*.txt;*.log|All|*||" splits into six parts; the pairs at 0 and 2 become filters and the
  // empty part at 4 ends the loop. A description without a pattern part is left out.
  for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
    GtkFileFilter* shown = gtk_file_filter_new();
    gtk_file_filter_set_name(shown, parts[i].c_str());
    for (const std::string& pattern : split(parts[i + 1], ';'))
      if (!pattern.empty()) gtk_file_filter_add_pattern(shown, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, shown);
    // The chooser keeps its own reference.
    g_object_unref(shown);
  }
}

// The proposed name: a folder part opens the chooser there; the rest is the
// name a Save As proposes, or the file an Open starts on.
void propose(GtkFileChooser* chooser, bool save, const std::string& name) {
  if (name.empty()) return;
  GFile* file = g_file_new_for_path(name.c_str());
  // Tested first, so that an existing folder is opened even when its name has no slash, and is not
  // proposed as a file name.
  if (g_file_query_file_type(file, G_FILE_QUERY_INFO_NONE, nullptr) == G_FILE_TYPE_DIRECTORY) {
    gtk_file_chooser_set_current_folder(chooser, file, nullptr);
  } else if (name.find('/') != std::string::npos) {
    GFile* folder = g_file_get_parent(file);
    if (folder != nullptr) {
      gtk_file_chooser_set_current_folder(chooser, folder, nullptr);
      g_object_unref(folder);
    }
    // GTK takes a free name only when saving, where the file need not exist yet. For "docs/a.txt"
    // the folder is docs and the name a.txt; an Open selects the file itself.
    if (save) {
      char* base = g_file_get_basename(file);
      gtk_file_chooser_set_current_name(chooser, base);
      g_free(base);
    } else {
      gtk_file_chooser_set_file(chooser, file, nullptr);
    }
  } else if (save) {
    gtk_file_chooser_set_current_name(chooser, name.c_str());
  }
  g_object_unref(file);
}

struct ShownChooser {
  std::function<void(std::optional<std::string>)> answered;
};

}  // namespace

void show_file_dialog(const ScreenFileRequest& request, std::function<void(std::optional<std::string>)> answered) {
  std::string title = !request.title.empty() ? request.title : request.save ? "Save As" : "Open";
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      title.c_str(), nullptr, request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
      GTK_RESPONSE_CANCEL, request.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  add_filters(chooser, request.filter);
  propose(chooser, request.save, request.initial_name);
  auto* shown = new ShownChooser{std::move(answered)};
  // Every way the dialog ends (its buttons, Escape, the window's closing)
  // is one response.
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* ended, int response, gpointer data) {
                     auto* asked = static_cast<ShownChooser*>(data);
                     std::optional<std::string> path;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       if (GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(ended))) {
                         // A chosen file without a local path gives null here, and the answer is
                         // then nothing, as for Cancel.
                         if (char* chosen = g_file_get_path(file)) {
                           path = chosen;
                           g_free(chosen);
                         }
                         g_object_unref(file);
                       }
                     }
                     // The file has been read by now, so the dialog can go once the callback
                     // returns; the record is not used after its deletion.
                     asked->answered(path);
                     delete asked;
                     gtk_window_destroy(GTK_WINDOW(ended));
                   }),
                   shown);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace platform::ui::screen
