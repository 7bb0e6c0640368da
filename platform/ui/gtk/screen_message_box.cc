/*
 * Shows a text with a row of buttons chosen by the box's style and reports one answer. One table
 * gives both the buttons and the answer for closing the window, so the two cannot disagree. A
 * click or a close request ends in the box record's answer method, which calls back and destroys
 * the window; the destroy signal then frees the record.
 */
#include "platform/ui/gtk/screen_message_box.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace platform::ui::screen {
namespace {

using platform::os::BoxAnswer;
using platform::os::BoxButtons;

struct BoxButton {
  BoxAnswer answer;
  const char* label;
};

// The order is the order on the screen, left to right, and it also decides closing_answer, which
// falls back to the last button.
std::vector<BoxButton> buttons_of(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::kOk: return {{BoxAnswer::kOk, "OK"}};
    case BoxButtons::kOkCancel: return {{BoxAnswer::kOk, "OK"}, {BoxAnswer::kCancel, "Cancel"}};
    case BoxButtons::kAbortRetryIgnore:
      return {{BoxAnswer::kAbort, "Abort"}, {BoxAnswer::kRetry, "Retry"}, {BoxAnswer::kIgnore, "Ignore"}};
    case BoxButtons::kYesNoCancel:
      return {{BoxAnswer::kYes, "Yes"}, {BoxAnswer::kNo, "No"}, {BoxAnswer::kCancel, "Cancel"}};
    case BoxButtons::kYesNo: return {{BoxAnswer::kYes, "Yes"}, {BoxAnswer::kNo, "No"}};
    case BoxButtons::kRetryCancel: return {{BoxAnswer::kRetry, "Retry"}, {BoxAnswer::kCancel, "Cancel"}};
  }
  // Reached only by a value outside the enumeration; it keeps the list from being empty.
  return {{BoxAnswer::kOk, "OK"}};
}

// One box on the screen; it deletes itself with its window.
struct ShownBox {
  GtkWidget* window = nullptr;
  std::function<void(BoxAnswer)> answered;
  BoxAnswer on_close = BoxAnswer::kOk;
  bool done = false;

  // The flag is set before the callback, so a second event cannot answer again. Destroying the
  // window deletes this object, so it has to be the last step.
  void answer(BoxAnswer chosen) {
    if (done) return;
    done = true;
    answered(chosen);
    gtk_window_destroy(GTK_WINDOW(window));
  }
};

// What one button's handler needs; each button owns its own, freed with its signal connection.
struct ButtonChoice {
  ShownBox* box;
  BoxAnswer answer;
};

}  // namespace

// Yes and No give No; Abort, Retry and Ignore give Ignore; Retry and Cancel give Cancel.
BoxAnswer closing_answer(BoxButtons buttons) {
  std::vector<BoxButton> offered = buttons_of(buttons);
  for (const BoxButton& button : offered)
    if (button.answer == BoxAnswer::kCancel) return BoxAnswer::kCancel;
  return offered.back().answer;
}

void show_message_box(std::string_view text, std::string_view caption, platform::os::BoxStyle style,
                      std::function<void(BoxAnswer)> answered) {
  auto* box = new ShownBox();
  box->answered = std::move(answered);
  std::vector<BoxButton> buttons = buttons_of(style.buttons);
  box->on_close = closing_answer(style.buttons);

  box->window = gtk_window_new();
  // GTK needs a terminated string, which a string_view does not promise, hence the copy.
  gtk_window_set_title(GTK_WINDOW(box->window), std::string(caption).c_str());
  gtk_window_set_resizable(GTK_WINDOW(box->window), FALSE);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_margin_top(column, 16);
  gtk_widget_set_margin_bottom(column, 12);
  gtk_widget_set_margin_start(column, 16);
  gtk_widget_set_margin_end(column, 16);
  std::string shown = platform::os::line_feed_breaks(text);
  GtkWidget* label = gtk_label_new(shown.c_str());
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  gtk_box_append(GTK_BOX(column), label);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_set_halign(row, GTK_ALIGN_CENTER);
  for (const BoxButton& button : buttons) {
    GtkWidget* widget = gtk_button_new_with_label(button.label);
    gtk_widget_set_size_request(widget, 80, -1);
    // The box outlives the click's lookup: the answer is passed by value before the window, its
    // buttons and these choices go.
    auto* choice = new ButtonChoice{box, button.answer};
    g_signal_connect_data(
        widget, "clicked",
        G_CALLBACK(+[](GtkButton*, gpointer data) {
          auto* chosen = static_cast<ButtonChoice*>(data);
          chosen->box->answer(chosen->answer);
        }),
        choice, +[](gpointer data, GClosure*) { delete static_cast<ButtonChoice*>(data); }, GConnectFlags{});
    gtk_box_append(GTK_BOX(row), widget);
  }
  gtk_box_append(GTK_BOX(column), row);
  gtk_window_set_child(GTK_WINDOW(box->window), column);
  g_signal_connect(box->window, "close-request", G_CALLBACK(+[](GtkWindow*, gpointer data) -> gboolean {
                     auto* shown_box = static_cast<ShownBox*>(data);
                     shown_box->answer(shown_box->on_close);
                     // The window is already destroyed by the answer, so GTK's own closing is
                     // stopped.
                     return TRUE;
                   }),
                   box);
  g_signal_connect(box->window, "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer data) { delete static_cast<ShownBox*>(data); }), box);
  gtk_window_present(GTK_WINDOW(box->window));
}

}  // namespace platform::ui::screen
