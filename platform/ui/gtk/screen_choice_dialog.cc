/*
 * Builds a window with a list, an optional number and two buttons, and turns every way of
 * answering it into one call of the caller's function. A heap-allocated record is shared by all
 * the signal handlers as their data. Buttons, keys, an activated entry and the window's closing
 * all lead to its answer method, which reads the widgets, calls back and then destroys the window;
 * the destroy signal frees the record. The list and number pointers must therefore be filled in
 * before the window is presented.
 */
#include "platform/ui/gtk/screen_choice_dialog.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace platform::ui::screen {
namespace {

// One dialog on the screen; it deletes itself with its window.
struct ShownChoice {
  GtkWidget* window = nullptr;
  GtkListBox* list = nullptr;
  // Stays null when the dialog asks for no number; the answer's number is then 0.
  GtkSpinButton* number = nullptr;
  std::function<void(std::optional<ChoiceAnswer>)> answered;
  // Set before the callback runs, so that a second event arriving meanwhile cannot answer again.
  bool done = false;

  // The widgets are read first, while they still exist. OK with no entry selected, as in an empty
  // list, answers nothing, just like Cancel.
  void answer(bool ok) {
    if (done) return;
    done = true;
    std::optional<ChoiceAnswer> chosen;
    GtkListBoxRow* row = gtk_list_box_get_selected_row(list);
    if (ok && row != nullptr) {
      ChoiceAnswer answer{static_cast<size_t>(gtk_list_box_row_get_index(row)), 0};
      if (number != nullptr) {
        // Takes over text typed but not yet committed. With 10 shown, typing 14 and pressing Enter
        // reaches this point before the spin button has handled the key; without the update the
        // answer would still be 10.
        gtk_spin_button_update(number);
        answer.number = gtk_spin_button_get_value_as_int(number);
      }
      chosen = answer;
    }
    answered(chosen);
    // Must stay last: destroying the window runs the destroy handler, which deletes this object,
    // so no member may be used afterwards.
    gtk_window_destroy(GTK_WINDOW(window));
  }
};

// The signal's data is already taken by the record, so the choice between OK and Cancel is carried
// by the template argument.
template <bool kOk>
void answer_with(GtkWidget*, gpointer data) {
  static_cast<ShownChoice*>(data)->answer(kOk);
}

// A spin button's focus sits on the text widget inside it, so comparing with the spin button alone
// would miss it. The equality test is needed too, as GTK does not count a widget as its own
// ancestor.
bool inside(GtkWidget* widget, GtkWidget* ancestor) {
  return widget != nullptr && ancestor != nullptr && (widget == ancestor || gtk_widget_is_ancestor(widget, ancestor));
}

// Keys before the focused widget sees them: Up and Down move the selected
// entry (outside the number, which they count), Enter anywhere but on a
// button is OK.
gboolean key_pressed(GtkEventControllerKey*, guint key, guint, GdkModifierType, gpointer data) {
  auto* shown = static_cast<ShownChoice*>(data);
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(shown->window));
  if (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter) {
    // The key goes on to the focused button, so Enter on Cancel cancels instead of meaning OK.
    if (focus != nullptr && GTK_IS_BUTTON(focus)) return FALSE;
    shown->answer(true);
    return TRUE;
  }
  if (key != GDK_KEY_Up && key != GDK_KEY_Down) return FALSE;
  if (shown->number != nullptr && inside(focus, GTK_WIDGET(shown->number))) return FALSE;
  GtkListBoxRow* row = gtk_list_box_get_selected_row(shown->list);
  // With nothing selected the move counts from entry 0, so Down goes to entry 1.
  int at = row != nullptr ? gtk_list_box_row_get_index(row) : 0;
  // Index -1 above the first entry, or one past the last, gives null, and the selection then stays
  // where it is.
  GtkListBoxRow* next = gtk_list_box_get_row_at_index(shown->list, key == GDK_KEY_Up ? at - 1 : at + 1);
  if (next != nullptr) {
    gtk_list_box_select_row(shown->list, next);
    gtk_widget_grab_focus(GTK_WIDGET(next));
  }
  // The key is consumed even at the ends of the list, so that it does not move the focus out of
  // the list.
  return TRUE;
}

GtkWidget* button(const char* label, void (*clicked)(GtkWidget*, gpointer), ShownChoice* shown) {
  GtkWidget* widget = gtk_button_new_with_label(label);
  gtk_widget_set_size_request(widget, 80, -1);
  g_signal_connect(widget, "clicked", G_CALLBACK(clicked), shown);
  return widget;
}

GtkWidget* item_list(const ChoiceDialog& dialog, ShownChoice* shown) {
  GtkWidget* list = gtk_list_box_new();
  shown->list = GTK_LIST_BOX(list);
  gtk_list_box_set_selection_mode(shown->list, GTK_SELECTION_BROWSE);
  for (const std::string& item : dialog.items) {
    GtkWidget* label = gtk_label_new(item.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_list_box_append(shown->list, label);
  }
  // A double click on an entry is OK.
  g_signal_connect(list, "row-activated", G_CALLBACK(+[](GtkListBox*, GtkListBoxRow*, gpointer data) {
                     static_cast<ShownChoice*>(data)->answer(true);
                   }),
                   shown);
  GtkWidget* scrolled = gtk_scrolled_window_new();
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), list);
  // Without horizontal scrolling the list asks for the width of its longest entry; only the height
  // scrolls.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_widget_set_size_request(scrolled, 300, 200);
  gtk_widget_set_vexpand(scrolled, TRUE);
  return scrolled;
}

GtkWidget* number_row(const ChoiceDialog& dialog, ShownChoice* shown) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  GtkWidget* label = gtk_label_new_with_mnemonic(dialog.number_label.c_str());
  gtk_box_append(GTK_BOX(row), label);
  GtkWidget* spin = gtk_spin_button_new_with_range(dialog.smallest, dialog.largest, 1);
  shown->number = GTK_SPIN_BUTTON(spin);
  // A proposed number outside the range starts at the nearer end: 1200 in 1 to 999 becomes 999.
  // The smallest must not exceed the largest, which std::clamp requires.
  gtk_spin_button_set_value(shown->number, std::clamp(dialog.number, dialog.smallest, dialog.largest));
  // Makes the label's underlined letter move the focus to the number.
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), spin);
  gtk_box_append(GTK_BOX(row), spin);
  return row;
}

}  // namespace

void show_choice_dialog(const ChoiceDialog& dialog, std::function<void(std::optional<ChoiceAnswer>)> answered) {
  auto* shown = new ShownChoice();
  shown->answered = std::move(answered);
  shown->window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(shown->window), dialog.title.c_str());
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_widget_set_margin_top(column, 12);
  gtk_widget_set_margin_bottom(column, 12);
  gtk_widget_set_margin_start(column, 12);
  gtk_widget_set_margin_end(column, 12);
  GtkWidget* heading = gtk_label_new(dialog.list_label.c_str());
  gtk_label_set_xalign(GTK_LABEL(heading), 0);
  gtk_box_append(GTK_BOX(column), heading);
  gtk_box_append(GTK_BOX(column), item_list(dialog, shown));
  if (!dialog.number_label.empty()) gtk_box_append(GTK_BOX(column), number_row(dialog, shown));
  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_set_halign(buttons, GTK_ALIGN_END);
  gtk_box_append(GTK_BOX(buttons), button("OK", &answer_with<true>, shown));
  gtk_box_append(GTK_BOX(buttons), button("Cancel", &answer_with<false>, shown));
  gtk_box_append(GTK_BOX(column), buttons);
  gtk_window_set_child(GTK_WINDOW(shown->window), column);

  // Escape is handled apart from the other keys, since key_pressed lets it pass.
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(keys),
      gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType{}),
                       gtk_callback_action_new(+[](GtkWidget*, GVariant*, gpointer data) -> gboolean {
                         static_cast<ShownChoice*>(data)->answer(false);
                         return TRUE;
                       }, shown, nullptr)));
  gtk_widget_add_controller(shown->window, keys);
  GtkEventController* arrows = gtk_event_controller_key_new();
  // In the capture phase the window sees a key before the focused child does; otherwise the list
  // or the spin button could consume the arrows and Enter first.
  gtk_event_controller_set_propagation_phase(arrows, GTK_PHASE_CAPTURE);
  g_signal_connect(arrows, "key-pressed", G_CALLBACK(key_pressed), shown);
  gtk_widget_add_controller(shown->window, arrows);
  g_signal_connect(shown->window, "close-request", G_CALLBACK(+[](GtkWindow*, gpointer data) -> gboolean {
                     static_cast<ShownChoice*>(data)->answer(false);
                     // Tells GTK that the request is handled, as answer has already destroyed the
                     // window.
                     return TRUE;
                   }),
                   shown);
  g_signal_connect(shown->window, "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer data) { delete static_cast<ShownChoice*>(data); }), shown);

  // The entry chosen before is selected and has the keyboard.
  GtkListBoxRow* selected = gtk_list_box_get_row_at_index(shown->list, static_cast<int>(dialog.selected));
  // An index past the end falls back to the first entry; an empty list selects nothing.
  if (selected == nullptr) selected = gtk_list_box_get_row_at_index(shown->list, 0);
  if (selected != nullptr) {
    gtk_list_box_select_row(shown->list, selected);
    gtk_window_set_focus(GTK_WINDOW(shown->window), GTK_WIDGET(selected));
  }
  gtk_window_present(GTK_WINDOW(shown->window));
}

}  // namespace platform::ui::screen
