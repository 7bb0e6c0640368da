/*
 * Mirrors one model window as a GTK window, in both directions. The constructor builds the widgets
 * and connects each signal with the object itself as its data; update then copies the model's
 * state to GTK, and a queued drawing refreshes the composition that clicks are later looked up in.
 * Input goes the other way, as delivered keys, text and clicks, posted commands, or work run on
 * the window's own thread. The remembered size, place and minimised state are what keep a change
 * made by one side from being sent back to it as news.
 */
#include "platform/ui/gtk/shown_window.h"

#include <gdk/x11/gdkx.h>

#include "platform/os/codepages/code_page.h"
#include "platform/ui/gtk/key_codes.h"
#include "platform/ui/gtk/shown_icon.h"
#include "platform/ui/gtk/user_input.h"
#include "platform/ui/menus/accelerators.h"
#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/terminal/text_surface.h"
#include "platform/ui/windows/window_parents.h"

namespace platform::ui::screen {
namespace {

ShownWindow* self_of(gpointer data) { return static_cast<ShownWindow*>(data); }

// Other state bits, such as Num Lock, are dropped, so that callers can compare the result for an
// exact combination.
uint8_t modifiers_of(GdkModifierType state) {
  uint8_t modifiers = 0;
  if (state & GDK_SHIFT_MASK) modifiers |= kModifierShift;
  if (state & GDK_CONTROL_MASK) modifiers |= kModifierControl;
  if (state & GDK_ALT_MASK) modifiers |= kModifierAlt;
  return modifiers;
}

// Text that cannot be converted becomes an empty string.
std::string utf8(std::u16string_view text) { return platform::os::utf16_to_utf8(text).value_or(""); }

// The outer size of the model's window for a content size.
Rect outer_for(WindowHandle model, const Rect& place, int width, int height) {
  Rect outer{place.left, place.top, place.left + width, place.top + height};
  // The whole mask is compared, so a style with only some of its bits gets no frame. With frames 4
  // wide and 3 high and a caption of 19, content of 300 by 200 gives an outer size of 308 by 225.
  if ((window_style(model) & kStyleCaption) == kStyleCaption) {
    outer.right += 2 * system_metric(Metric::kFrameWidth);
    outer.bottom += 2 * system_metric(Metric::kFrameHeight) + system_metric(Metric::kCaptionHeight);
  }
  return outer;
}

}  // namespace

ShownWindow::ShownWindow(WindowHandle model) : model_(model), menu_bar_(model) {
  window_ = gtk_window_new();
  // GTK holds its own reference to a toplevel until it is destroyed; this one keeps the pointer
  // valid until the destructor gives it back.
  g_object_ref_sink(window_);
  area_ = gtk_drawing_area_new();
  // A drawing area takes no focus by default, and pressed() grabs the focus for it.
  gtk_widget_set_focusable(area_, TRUE);
  gtk_widget_set_vexpand(area_, TRUE);
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area_), &ShownWindow::draw, this, nullptr);
  g_signal_connect(area_, "resize", G_CALLBACK(&ShownWindow::resized), this);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(column), menu_bar_.widget());
  gtk_box_append(GTK_BOX(column), area_);
  gtk_window_set_child(GTK_WINDOW(window_), column);

  GtkEventController* keys = gtk_event_controller_key_new();
  input_method_ = gtk_im_multicontext_new();
  // The input method sees each key first. A key it consumes comes back as text through committed()
  // and does not reach key_pressed().
  gtk_event_controller_key_set_im_context(GTK_EVENT_CONTROLLER_KEY(keys), input_method_);
  gtk_im_context_set_client_widget(input_method_, area_);
  g_signal_connect(input_method_, "commit", G_CALLBACK(&ShownWindow::committed), this);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(&ShownWindow::key_pressed), this);
  gtk_widget_add_controller(window_, keys);

  GtkGesture* click = gtk_gesture_click_new();
  // Button 0 means any button; the gesture would otherwise report the primary one only.
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), 0);
  g_signal_connect(click, "pressed", G_CALLBACK(&ShownWindow::pressed), this);
  gtk_widget_add_controller(area_, GTK_EVENT_CONTROLLER(click));

  GtkEventController* wheel = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_VERTICAL);
  g_signal_connect(wheel, "scroll", G_CALLBACK(&ShownWindow::scrolled), this);
  gtk_widget_add_controller(area_, wheel);

  g_signal_connect(window_, "close-request", G_CALLBACK(&ShownWindow::close_requested), this);
  g_signal_connect(window_, "notify::is-active", G_CALLBACK(&ShownWindow::activation_changed), this);
  g_signal_connect(window_, "map", G_CALLBACK(&ShownWindow::mapped), this);
}

ShownWindow::~ShownWindow() {
  // The input method lets go of the drawing area while that widget still exists; destroying the
  // window takes the area with it.
  gtk_im_context_set_client_widget(input_method_, nullptr);
  g_object_unref(input_method_);
  gtk_window_destroy(GTK_WINDOW(window_));
  g_object_unref(window_);
}

void ShownWindow::update(ShownWindow* owner) {
  gtk_window_set_title(GTK_WINDOW(window_), utf8(window_title(model_)).c_str());
  // The menu row is brought up to date first, because its visibility and height enter the size
  // computed below.
  menu_bar_.update(window_);
  ContentSize size = content_size(model_);
  // The default size is set only when the model's size differs from the last known one, so other
  // updates leave the GTK window's size alone. Content of 640 by 400 under a menu row 25 high asks
  // for 640 by 425.
  if (size.width != size_.width || size.height != size_.height) {
    size_ = size;
    // The menu bar's row comes on top of the content.
    int menu_height = 0;
    if (gtk_widget_get_visible(menu_bar_.widget()))
      gtk_widget_measure(menu_bar_.widget(), GTK_ORIENTATION_VERTICAL, size.width, nullptr, &menu_height, nullptr, nullptr);
    gtk_window_set_default_size(GTK_WINDOW(window_), size.width, size.height + menu_height);
  }
  gtk_window_set_transient_for(GTK_WINDOW(window_), owner != nullptr ? owner->gtk_window() : nullptr);
  // A dialog is modal while it keeps its owner disabled.
  gtk_window_set_modal(GTK_WINDOW(window_), owner != nullptr && !window_enabled(owner->model()));
  Rect place = window_rect(model_);
  // A window whose first place is 0, 0 matches the initial value here, but is still moved because
  // place_sent_ starts out false.
  if (place.left != place_.left || place.top != place_.top) {
    place_ = place;
    place_sent_ = false;
  }
  bool minimized = is_minimized(model_);
  if (!gtk_widget_get_visible(window_)) gtk_window_present(GTK_WINDOW(window_));
  if (minimized != minimized_) {
    // Stored before GTK is asked, so that surface_state_changed() finds the state already known
    // and posts no command back to the model.
    minimized_ = minimized;
    if (minimized) gtk_window_minimize(GTK_WINDOW(window_));
    else gtk_window_unminimize(GTK_WINDOW(window_));
  }
  move_to_model_place();
  // The window's icon, once it has a surface, when the program's icon has
  // a picture.
  if (Icon icon = window_icon(model_); icon.image != nullptr && icon.image != icon_shown_) {
    // The picture is remembered only on success; otherwise the next update tries again.
    if (show_icon(GTK_WINDOW(window_), *icon.image)) icon_shown_ = icon.image;
  }
  Caret caret = caret_of_thread(window_thread(model_));
  if (caret.window != nullptr) {
    // Tells the input method where the caret is, so that it can put its own popups beside the
    // text.
    GdkRectangle at{caret.x, caret.y, caret.width, caret.height};
    gtk_im_context_set_cursor_location(input_method_, &at);
  }
  gtk_widget_queue_draw(area_);
}

void ShownWindow::content_origin(double* x, double* y) const {
  *x = 0;
  *y = 0;
  // The translation fails when the two widgets share no common ancestor; the origin then counts as
  // 0, 0.
  if (!gtk_widget_translate_coordinates(area_, window_, 0, 0, x, y)) *x = *y = 0;
}

// The desktop places a window where the model says on X11; Wayland leaves
// places to the compositor.
void ShownWindow::move_to_model_place() {
  // Before realization there is no surface to move. The flag stays false, so mapped() or a later
  // update makes the move.
  if (place_sent_ || !gtk_widget_get_realized(window_)) return;
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_));
  if (surface == nullptr || !GDK_IS_X11_SURFACE(surface)) return;
  Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
  XMoveWindow(display, gdk_x11_surface_get_xid(surface), place_.left, place_.top);
  place_sent_ = true;
}

void ShownWindow::mapped(GtkWidget*, gpointer data) {
  ShownWindow* self = self_of(data);
  self->move_to_model_place();
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(self->window_));
  // The surface exists only once the window is realized, which is why this signal is not connected
  // in the constructor.
  if (surface != nullptr)
    g_signal_connect(surface, "notify::state", G_CALLBACK(&ShownWindow::surface_state_changed), self);
}

void ShownWindow::draw(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer data) {
  ShownWindow* self = self_of(data);
  // Replaced at each drawing, so a click is matched against what was last painted.
  self->composition_ = compose_window(cr, self->model_, width, height);
}

void ShownWindow::resized(GtkDrawingArea*, int width, int height, gpointer data) {
  ShownWindow* self = self_of(data);
  // A size that update() took from the model arrives here as well and must not be reported back.
  if (width == self->size_.width && height == self->size_.height) return;
  // The person resized the window: the model takes the size and is told.
  self->size_ = {width, height};
  WindowHandle model = self->model_;
  // The work captures the handle and the numbers, not the object, whose members belong to the
  // presenter's thread.
  run_on_window_thread(model, [model, width, height] {
    Rect place = window_rect(model);
    if (place.right <= place.left) return;  // a laid-out dialog keeps no size
    set_window_rect(model, outer_for(model, place, width, height));
    Rect client = client_rect(model);
    // Width goes in the low 16 bits and height above them: 640 by 400 is 400 * 65536 + 640 =
    // 26215040. The client area is read after the new rectangle is set.
    send_message(model, kSizeMessage, 0, static_cast<intptr_t>(client.right | client.bottom << 16));
  });
}

gboolean ShownWindow::key_pressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state, gpointer data) {
  ShownWindow* self = self_of(data);
  // TRUE swallows the key, so a disabled window gets none and GTK does nothing further with it.
  if (!window_enabled(self->model_)) return TRUE;
  uint8_t modifiers = modifiers_of(state);
  // Exactly Control: with Shift or Alt held as well, the key goes on to the model like any other.
  if (modifiers == kModifierControl && (keyval == GDK_KEY_c || keyval == GDK_KEY_v)) {
    if (keyval == GDK_KEY_c) self->copy_focused_text();
    else self->paste_text();
    return TRUE;
  }
  uint32_t code = key_code_of(keyval);
  // A key without a code is left to GTK.
  if (code == 0) return FALSE;
  deliver_key(self->model_, code, modifiers);
  return TRUE;
}

void ShownWindow::committed(GtkIMContext*, const char* text, gpointer data) {
  ShownWindow* self = self_of(data);
  if (!window_enabled(self->model_)) return;
  // Text that is not valid UTF-8, or is empty, is dropped.
  if (auto units = platform::os::utf8_to_utf16(text); units && !units->empty()) deliver_text(self->model_, *units);
}

void ShownWindow::copy_focused_text() {
  std::u16string text = focused_text(model_);
  // With no focused text the clipboard keeps what it had.
  if (!text.empty()) gdk_clipboard_set_text(gtk_widget_get_clipboard(area_), utf8(text).c_str());
}

void ShownWindow::paste_text() {
  // The read finishes later, when this object may be gone, so the callback gets its own heap copy
  // of the handle. It frees the copy before any return and checks that the window still exists
  // before delivering.
  WindowHandle* model = new WindowHandle(model_);
  gdk_clipboard_read_text_async(
      gtk_widget_get_clipboard(area_), nullptr,
      +[](GObject* clipboard, GAsyncResult* result, gpointer data) {
        WindowHandle target = *static_cast<WindowHandle*>(data);
        delete static_cast<WindowHandle*>(data);
        char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(clipboard), result, nullptr);
        if (text == nullptr) return;
        if (auto units = platform::os::utf8_to_utf16(text); units && is_window(target)) deliver_text(target, *units);
        g_free(text);
      },
      model);
}

void ShownWindow::pressed(GtkGestureClick* gesture, int, double x, double y, gpointer data) {
  ShownWindow* self = self_of(data);
  // The focus is taken even when the window is disabled; only the click is withheld.
  gtk_widget_grab_focus(self->area_);
  if (!window_enabled(self->model_)) return;
  if (const HitTarget* target = self->composition_.at(x, y)) {
    deliver_click(*target, x, y, static_cast<int>(gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture))));
  }
}

gboolean ShownWindow::scrolled(GtkEventControllerScroll*, double, double dy, gpointer data) {
  ShownWindow* self = self_of(data);
  if (!window_enabled(self->model_) || dy == 0) return FALSE;
  // Only the direction counts: a dy of 0.2 delivers 3 and a dy of -2 delivers -3.
  deliver_wheel(self->model_, dy < 0 ? -3 : 3);
  return TRUE;
}

gboolean ShownWindow::close_requested(GtkWindow*, gpointer data) {
  // The model decides: its window gets the Close command as from its
  // system menu, and the presenter hides it only when it is destroyed.
  ShownWindow* self = self_of(data);
  if (window_enabled(self->model_)) post_message(self->model_, kSystemCommandMessage, kCloseCommand, 0);
  // TRUE stops GTK's default handling, which would destroy the window at once.
  return TRUE;
}

void ShownWindow::activation_changed(GObject*, GParamSpec*, gpointer data) {
  ShownWindow* self = self_of(data);
  // The signal also fires when the window loses activation, which needs no action.
  if (!gtk_window_is_active(GTK_WINDOW(self->window_))) return;
  WindowHandle model = self->model_;
  // The activated window takes the focus unless it holds it already.
  run_on_window_thread(model, [model] {
    WindowHandle focused = focus();
    // Climbs from the focused window through its parents, so focus on a control inside this window
    // stays where it is.
    for (WindowHandle at = focused; at != nullptr; at = window_parent(at)) {
      if (at == model) return;
    }
    if (WindowHandle dialog = dialog_of_control(focused); dialog == model) return;
    set_focus(model);
  });
}

void ShownWindow::surface_state_changed(GObject* surface, GParamSpec*, gpointer data) {
  ShownWindow* self = self_of(data);
  bool minimized = (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
  // The signal fires for other state bits too, and for changes update() asked for; neither is
  // passed on.
  if (minimized == self->minimized_) return;
  self->minimized_ = minimized;
  post_message(self->model_, kSystemCommandMessage, minimized ? kMinimizeCommand : kRestoreCommand, 0);
}

}  // namespace platform::ui::screen
