// One top-level window of the window layer on the desktop: a GTK window
// holding one drawing area that paints the window (window_composer.h), with
// the model's title, size, place, show state, owner and modality, and the
// person's input (keys through the input method, the mouse, the wheel,
// closing, resizing, minimising, activation) handed back to the model
// (user_input.h). Lives on the presenter's thread only.
#pragma once

#include <gtk/gtk.h>

#include "platform/ui/gtk/shown_menu_bar.h"
#include "platform/ui/gtk/window_composer.h"

namespace platform::ui::screen {

class ShownWindow {
 public:
  explicit ShownWindow(WindowHandle model);
  ~ShownWindow();
  ShownWindow(const ShownWindow&) = delete;
  ShownWindow& operator=(const ShownWindow&) = delete;

  WindowHandle model() const { return model_; }
  GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }
  // Takes the model's state again; `owner` is the shown window of the
  // model's owner (null: none), and the picture is painted again.
  void update(ShownWindow* owner);
  // What the last drawing put where, in the drawing area.
  const Composition& composition() const { return composition_; }
  // Where the drawing area lies in the GTK window (below the menu bar).
  void content_origin(double* x, double* y) const;

 private:
  static void draw(GtkDrawingArea* area, cairo_t* cr, int width, int height, gpointer self);
  static void resized(GtkDrawingArea* area, int width, int height, gpointer self);
  static gboolean key_pressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state, gpointer self);
  static void committed(GtkIMContext*, const char* text, gpointer self);
  static void pressed(GtkGestureClick* gesture, int presses, double x, double y, gpointer self);
  static gboolean scrolled(GtkEventControllerScroll*, double dx, double dy, gpointer self);
  static gboolean close_requested(GtkWindow*, gpointer self);
  static void activation_changed(GObject*, GParamSpec*, gpointer self);
  static void surface_state_changed(GObject*, GParamSpec*, gpointer self);
  static void mapped(GtkWidget*, gpointer self);
  void move_to_model_place();
  void copy_focused_text();
  void paste_text();

  WindowHandle model_;
  GtkWidget* window_;
  GtkWidget* area_;
  GtkIMContext* input_method_;
  ShownMenuBar menu_bar_;
  Composition composition_;
  ContentSize size_{0, 0};   // the content size last taken from the model
  Rect place_{};             // the place last given to the desktop
  bool minimized_ = false;
  bool place_sent_ = false;
  const IconImage* icon_shown_ = nullptr;  // the picture given to the desktop last
};

}  // namespace platform::ui::screen
