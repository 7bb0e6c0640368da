// The desktop's presenter: one thread runs GTK's main loop for the whole
// process and shows every top-level window of the window layer, whichever
// thread owns it. The layer's threads only record which windows changed
// (under `mutex_`) and wake the loop; the loop reads the windows' state and
// keeps one ShownWindow per visible top-level window. A message box waits
// on its own thread only. The loop's thread is stopped and joined before the
// process's exit handlers run: the toolkit and X would otherwise work on
// while the process takes its libraries down.
#include <gtk/gtk.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font_catalog.h"
#include "platform/gdi/font_lock.h"
#include "platform/os/codepages/runtime_text_rules.h"
#include "platform/print/printers.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/gtk/help_windows.h"
#include "platform/ui/gtk/screen_choice_dialog.h"
#include "platform/ui/gtk/screen_file_dialog.h"
#include "platform/ui/gtk/screen_message_box.h"
#include "platform/ui/gtk/shown_window.h"
#include "platform/ui/gtk/user_input.h"
#include "platform/ui/gtk/window_composer.h"
#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/windows/window_parents.h"

namespace platform::ui::screen {
namespace {

// The class of the desktop window, which is never shown.
constexpr char16_t kDesktopClass[] = u"#32769";

// Set when the process ends; the loop leaves at its next turn, and what
// would wait for it answers at once as a closed window would.
std::atomic<bool> loop_stopped{false};

class GtkPresenter final : public ScreenPresenter {
 public:
  void window_changed(WindowHandle window) override { schedule(window); }
  void window_destroyed(WindowHandle window) override { schedule(window); }

  platform::os::BoxAnswer message_box(std::string_view text, std::string_view caption,
                                      platform::os::BoxStyle style) override {
    return asked_on_loop<platform::os::BoxAnswer>(
        [text = std::string(text), caption = std::string(caption), style](auto answered) {
          show_message_box(text, caption, style, std::move(answered));
        },
        closing_answer(style.buttons));
  }

  std::optional<std::string> file_dialog(const ScreenFileRequest& request) override {
    return asked_on_loop<std::optional<std::string>>(
        [request](auto answered) { show_file_dialog(request, std::move(answered)); }, std::nullopt);
  }

  std::optional<ScreenFontAnswer> font_dialog(const ScreenFontRequest& request) override {
    std::vector<std::string> faces = catalogue_faces();
    if (faces.empty()) return std::nullopt;
    ChoiceDialog dialog{"Font", "Font:", faces, 0, "_Size:", 10, 1, 999};
    if (request.smallest_points > 0) dialog.smallest = request.smallest_points;
    if (request.largest_points > 0) dialog.largest = std::max(request.largest_points, dialog.smallest);
    std::optional<ChoiceAnswer> chosen = choice_on_loop(dialog);
    if (!chosen) return std::nullopt;
    return ScreenFontAnswer{faces[chosen->item], chosen->number};
  }

  std::optional<ScreenPrinterAnswer> printer_dialog(const ScreenPrinterRequest& request) override {
    std::vector<platform::print::Printer> printers = platform::print::printers();
    if (printers.empty()) return std::nullopt;
    ChoiceDialog dialog{request.title, "Printer:", {}, 0, request.copies ? "_Copies:" : "", request.initial_copies,
                        1, 999};
    for (size_t i = 0; i < printers.size(); ++i) {
      dialog.items.push_back(printers[i].name);
      bool earlier = !request.device.empty() && printers[i].name == request.device;
      if (earlier || (request.device.empty() && printers[i].is_default)) dialog.selected = i;
    }
    std::optional<ChoiceAnswer> chosen = choice_on_loop(dialog);
    if (!chosen) return std::nullopt;
    const platform::print::Printer& printer = printers[chosen->item];
    return ScreenPrinterAnswer{printer.name, printer.driver, printer.port,
                               request.copies ? chosen->number : request.initial_copies};
  }

  void show_help(const std::string& file, uint32_t topic) override {
    on_loop([this, file, topic] { help_.show(file, topic); });
  }
  void close_help() override {
    on_loop([this] { help_.close_all(); });
  }

  // Read from the window layer's state, as the loop reads it to paint.
  int tool_bar_height(WindowHandle dialog, int width) override { return screen::tool_bar_height(dialog, width); }

  std::optional<Rect> shown_place(WindowHandle window) override {
    if (loop_stopped.load()) return std::nullopt;
    struct Query {
      GtkPresenter* presenter;
      WindowHandle window;
      std::promise<std::optional<Rect>> place;
    } query{this, window, {}};
    std::future<std::optional<Rect>> place = query.place.get_future();
    g_main_context_invoke(nullptr, +[](gpointer data) -> gboolean {
      auto* asked = static_cast<Query*>(data);
      asked->place.set_value(asked->presenter->place_on_loop(asked->window));
      return G_SOURCE_REMOVE;
    }, &query);
    return place.get();
  }

 private:
  // Runs `work` on the loop's thread, without waiting for it.
  static void on_loop(std::function<void()> work) {
    if (loop_stopped.load()) return;
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)), +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  // Shows a dialog on the loop's thread (`show` gets the callback its
  // answer goes to) and waits on the calling thread for the answer;
  // `closed` once the loop has stopped.
  template <typename Answer>
  static Answer asked_on_loop(std::function<void(std::function<void(Answer)>)> show, Answer closed) {
    if (loop_stopped.load()) return closed;
    struct Request {
      std::function<void(std::function<void(Answer)>)> show;
      std::promise<Answer> answer;
    };
    auto* request = new Request{std::move(show), {}};
    std::future<Answer> answer = request->answer.get_future();
    g_main_context_invoke(nullptr, +[](gpointer data) -> gboolean {
      auto* asked = static_cast<Request*>(data);
      asked->show([asked](Answer chosen) {
        asked->answer.set_value(std::move(chosen));
        delete asked;
      });
      return G_SOURCE_REMOVE;
    }, request);
    return answer.get();
  }

  static std::optional<ChoiceAnswer> choice_on_loop(const ChoiceDialog& dialog) {
    return asked_on_loop<std::optional<ChoiceAnswer>>(
        [dialog](auto answered) { show_choice_dialog(dialog, std::move(answered)); }, std::nullopt);
  }

  // The faces the drawing layer offers a screen (96 pixels to the inch),
  // each once, in the catalogue's order; vertical-writing faces ("@...")
  // are the printer's business and left out.
  static std::vector<std::string> catalogue_faces() {
    std::vector<std::string> faces;
    platform::gdi::DeviceContext* screen = platform::gdi::DeviceContext::create_image(1, 1);
    if (screen == nullptr) return faces;
    platform::gdi::enumerate_fonts(*screen, nullptr, [&](const platform::gdi::EnumeratedFont& font) {
      const std::string& face = font.description.face;
      if (!face.empty() && face.front() != '@' && std::find(faces.begin(), faces.end(), face) == faces.end())
        faces.push_back(face);
      return true;
    });
    platform::gdi::DeviceContext::destroy(screen);
    return faces;
  }

  void schedule(WindowHandle window) {
    std::lock_guard guard(mutex_);
    dirty_.insert(window);
    if (sync_due_) return;
    sync_due_ = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, &GtkPresenter::sync_now, this, nullptr);
  }

  static gboolean sync_now(gpointer data) {
    static_cast<GtkPresenter*>(data)->sync();
    return G_SOURCE_REMOVE;
  }

  bool shown_on_desktop(WindowHandle window, const std::vector<WindowHandle>& desktop) const {
    return is_visible(window) && window_parent(window) == nullptr && dialog_of_control(window) == nullptr &&
           std::find(desktop.begin(), desktop.end(), window) == desktop.end();
  }

  // On the loop's thread: the shown windows brought in line with the model.
  void sync() {
    std::set<WindowHandle> dirty;
    {
      std::lock_guard guard(mutex_);
      dirty.swap(dirty_);
      sync_due_ = false;
    }
    std::vector<WindowHandle> desktop = windows_of_class(kDesktopClass);
    std::set<WindowHandle> wanted;
    for (WindowHandle window : all_windows()) {
      if (shown_on_desktop(window, desktop)) wanted.insert(window);
    }
    for (auto it = shown_.begin(); it != shown_.end();) {
      if (wanted.count(it->first) == 0) it = shown_.erase(it);
      else ++it;
    }
    std::set<WindowHandle> changed_tops;
    for (WindowHandle window : dirty) {
      if (is_window(window)) changed_tops.insert(top_of(window));
    }
    for (WindowHandle window : wanted) {
      bool created = false;
      if (shown_.count(window) == 0) {
        shown_.emplace(window, std::make_unique<ShownWindow>(window));
        created = true;
      }
      // An owned dialog's modality follows its owner's enabled state, which
      // another window's change may have turned: owned dialogs are always
      // looked at again.
      WindowHandle owner = dialog_owner(window);
      if (!created && changed_tops.count(window) == 0 && owner == nullptr) continue;
      auto found = owner != nullptr ? shown_.find(top_of(owner)) : shown_.end();
      shown_[window]->update(found != shown_.end() ? found->second.get() : nullptr);
    }
  }

  std::optional<Rect> place_on_loop(WindowHandle window) {
    if (!is_window(window)) return std::nullopt;
    auto found = shown_.find(top_of(window));
    if (found == shown_.end()) return std::nullopt;
    double x = 0;
    double y = 0;
    found->second->content_origin(&x, &y);
    int dx = static_cast<int>(x);
    int dy = static_cast<int>(y);
    for (const HitTarget& target : found->second->composition().targets) {
      if (target.window == window && target.kind != HitTarget::Kind::kScrollBar) {
        const Box& box = target.box;
        return Rect{dx + box.left, dy + box.top, dx + box.left + box.width, dy + box.top + box.height};
      }
    }
    return std::nullopt;
  }

  std::mutex mutex_;
  std::set<WindowHandle> dirty_;
  bool sync_due_ = false;
  std::map<WindowHandle, std::unique_ptr<ShownWindow>> shown_;  // the loop's thread only
  HelpWindows help_;                                            // the loop's thread only
};

// The toolkit's loop on its own thread. Its handlers draw (the toolkit
// renders text, the shown windows are painted through the drawing layer),
// so each dispatch holds the drawing layer's font lock; the wait for events
// does not. It runs until the process ends (stop_loop).
void run_loop() {
  GMainContext* context = g_main_context_default();
  std::vector<GPollFD> fds(16);
  while (!loop_stopped.load()) {
    // Another thread may hold the loop for a moment (a call it runs there).
    while (!g_main_context_acquire(context)) g_thread_yield();
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    gint timeout = -1;
    gint count = 0;
    while ((count = g_main_context_query(context, priority, &timeout, fds.data(), static_cast<gint>(fds.size()))) >
           static_cast<gint>(fds.size()))
      fds.resize(static_cast<size_t>(count));
    g_main_context_get_poll_func(context)(fds.data(), static_cast<guint>(count), timeout);
    if (g_main_context_check(context, priority, fds.data(), count)) {
      platform::gdi::FontUse use;
      g_main_context_dispatch(context);
    }
    g_main_context_release(context);
  }
}

// The toolkit on the display. A display server busy with other clients can
// refuse a connection for a moment (its queue of connections full): the
// display is asked for again a few times before the process takes it that
// there is none.
bool open_display() {
  const bool opened = gtk_init_check();
  platform::os::keep_the_runtimes_text_rules();
  if (opened) return true;
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The toolkit itself is set up by then; only its display is missing.
    if (GdkDisplay* display = gdk_display_open(nullptr)) {
      gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
      return true;
    }
  }
  return false;
}

std::thread* loop_thread = nullptr;  // left for the process: its end joins it

// An exit handler, registered once the loop runs: it runs before the exit
// handlers registered earlier (the libraries' own, X's among them). A
// thread that ends the process from the loop itself leaves it be.
void stop_loop() {
  if (loop_stopped.exchange(true) || loop_thread->get_id() == std::this_thread::get_id()) return;
  g_main_context_wakeup(g_main_context_default());
  loop_thread->join();
}

}  // namespace
}  // namespace platform::ui::screen

// Opens the display the environment names and starts the presenter's
// thread; null (and no thread) when no display opens.
extern "C" __attribute__((visibility("default"))) platform::ui::ScreenPresenter* cobplat_open_screen() {
  // Pixels reach the screen as painted: the software renderer scales and
  // filters nothing, whatever the machine's graphics.
  setenv("GSK_RENDERER", "cairo", 0);
  // Nor is a GL driver loaded for a renderer that does not use it.
  setenv("GDK_DEBUG", "gl-disable", 0);
  // The toolkit's thread draws its text with the font configuration that is
  // current when it starts; the project's is made current first, since
  // changing it later would free the one that thread is using.
  platform::gdi::use_font_configuration();
  std::promise<bool> opened;
  std::future<bool> result = opened.get_future();
  using platform::ui::screen::loop_thread;
  loop_thread = new std::thread([&opened] {
    if (!platform::ui::screen::open_display()) {
      opened.set_value(false);
      return;
    }
    opened.set_value(true);
    platform::ui::screen::run_loop();
  });
  if (!result.get()) {
    loop_thread->join();
    return nullptr;
  }
  atexit(&platform::ui::screen::stop_loop);
  static auto* presenter = new platform::ui::screen::GtkPresenter();
  return presenter;
}
