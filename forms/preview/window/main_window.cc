#include "forms/preview/window/main_window.h"

#include "forms/preview/window/about_box.h"
#include "forms/preview/pages/page_view.h"
#include "forms/preview/window/preview_toolbar.h"
#include "forms/preview/window/printer_name.h"
#include "forms/preview/trace_replay/trace_replay.h"
#include "platform/os/processes/environment.h"
#include "platform/ui/dialogs/dialog.h"

namespace printpreview {
namespace {

namespace ui = platform::ui;

constexpr char16_t kFrameClass[] = u"printpreview frame";
constexpr size_t kMaxRestrictions = 255;
// The frame's place and size when it opens.
constexpr ui::Rect kDefaultFrameRect{0, 0, 1024, 768};

constexpr uint32_t kFrameStyle = ui::kStyleCaption | ui::kStyleSystemMenu | ui::kStyleMinimizeBox |
                                 ui::kStyleVerticalScroll;

void zoom_to(PreviewWindow& window, double zoom) { apply_zoom(window, zoom, zoom_item_of(zoom, window.pages)); }

void run_command(PreviewWindow& window, uint32_t command) {
  if (!command_enabled(window, command)) return;
  PageState& pages = window.pages;
  switch (command) {
    case kTopPageCommand: go_to_page(window, pages.first_page); break;
    case kPreviousPageCommand:
      if (pages.current_page != 1) go_to_page(window, pages.current_page - 1);
      break;
    case kNextPageCommand:
      if (pages.current_page != pages.last_page) go_to_page(window, pages.current_page + 1);
      break;
    case kBottomPageCommand: go_to_page(window, pages.last_page); break;
    case kZoomOutCommand: zoom_to(window, zoom_out_step(pages.zoom)); break;
    case kZoomInCommand: zoom_to(window, zoom_in_step(pages.zoom)); break;
    case kPrintCommand: print_again(window.frame); break;
    case kAboutCommand: show_about_box(window.frame); break;
    case kCloseWindowCommand:
    case kExitCommand: ui::send_message(window.frame, ui::kCloseMessage, 0, 0); break;
    default: break;
  }
}

// Alt+P prints, Alt+H shows the about box, Alt+C closes the window.
bool accelerator(PreviewWindow& window, uint32_t key) {
  switch (key) {
    case 'P': run_command(window, kPrintCommand); return true;
    case 'H': run_command(window, kAboutCommand); return true;
    case 'C': run_command(window, kCloseWindowCommand); return true;
    default: return false;
  }
}

intptr_t frame_procedure(ui::WindowHandle handle, uint32_t message, uintptr_t first, intptr_t second) {
  PreviewWindow& window = preview_window();
  switch (message) {
    case ui::kCommandMessage:
      if (handle == window.frame) run_command(window, first & 0xFFFF);
      return 0;
    case ui::kSystemKeyDownMessage:
      if (handle == window.frame && accelerator(window, static_cast<uint32_t>(first))) return 0;
      break;
    case ui::kSizeMessage:
      if (handle == window.frame) show_page(window);
      return 0;
    case ui::kVerticalScrollMessage:
      if (handle == window.frame) scroll_page(window, static_cast<uint16_t>(first & 0xFFFF),
                                              static_cast<int32_t>((first >> 16) & 0xFFFF));
      return 0;
    case ui::kCloseMessage:
      ui::destroy_window(handle);
      return 0;
    case ui::kDestroyMessage:
      if (handle == window.frame) {
        if (window.toolbar != nullptr) ui::destroy_window(window.toolbar);
        if (window.page_frame != nullptr) ui::destroy_window(window.page_frame);
        window.toolbar = window.page_frame = nullptr;
        window.frame = nullptr;
        window.page_file.reset();
        window.painted.reset();
        ui::post_quit_message(0);
      }
      return 0;
    default:
      break;
  }
  return ui::default_window_procedure(handle, message, first, second);
}

}  // namespace

PreviewWindow& preview_window() {
  static PreviewWindow the_window;
  return the_window;
}

const void* preview_instance() {
  static const int instance_tag = 0;
  return &instance_tag;
}

bool ensure_preview_class(const char16_t* name, ui::WindowProcedure procedure) {
  if (ui::class_registered(name, preview_instance())) return true;
  ui::WindowClass window_class;
  window_class.name = name;
  window_class.procedure = procedure;
  window_class.instance = preview_instance();
  return ui::register_class(window_class);
}

ui::WindowHandle create_main_window(const PreviewCommandLine& options) {
  if (!ensure_preview_class(kFrameClass, frame_procedure)) return nullptr;
  PreviewWindow& window = preview_window();
  window = PreviewWindow();
  window.pages.start(options.total_pages);
  window.restrictions = platform::os::get_environment("ZELDPREVSUP").value_or("").substr(0, kMaxRestrictions);
  window.frame = ui::create_window(kFrameClass, u"printpreview", kFrameStyle, preview_instance());
  if (window.frame == nullptr) return nullptr;
  ui::set_window_rect(window.frame, kDefaultFrameRect);
  if (!create_toolbar(window, options)) {
    ui::destroy_window(window.frame);
    return nullptr;
  }
  std::u16string printer = printer_name(options.printer_info_file);
  if (!printer.empty()) ui::set_window_title(window.frame, printer);
  // The document: the first page file. Without it the frame shows no page
  // and only the tool bar works.
  if (create_page_frame(window) && reload_document(window)) {
    window.document_created = true;
    show_page(window);
  }
  return window.frame;
}

int run_main_window(ui::WindowHandle frame) {
  PreviewWindow& window = preview_window();
  ui::show_window(frame, ui::kHide);
  window.pages.clear_missing_reported();
  ui::show_window(frame, ui::kShowNormal);
  ui::set_focus(frame);
  ui::Message message;
  while (ui::get_message(message)) {
    // The frame's keys work wherever the focus is.
    if (message.message == ui::kSystemKeyDownMessage && window.frame != nullptr &&
        accelerator(window, static_cast<uint32_t>(message.first)))
      continue;
    ui::dispatch_message(message);
  }
  return static_cast<int>(message.first);
}

}  // namespace printpreview
