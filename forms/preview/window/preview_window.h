// The parts of the preview's window and the state they share: the main
// frame, its tool bar, the page frame that shows one page, the page state,
// and the document (the page file of the current page).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/preview/pages/page_state.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/metafile.h"
#include "platform/ui/windows/window.h"

namespace printpreview {

// Commands of the main frame (the tool bar's ids are the same numbers).
inline constexpr uint32_t kPreviousPageCommand = 32771;
inline constexpr uint32_t kCloseWindowCommand = 32772;
inline constexpr uint32_t kPrintCommand = 32774;
inline constexpr uint32_t kZoomOutCommand = 32775;
inline constexpr uint32_t kZoomInCommand = 32776;
inline constexpr uint32_t kPageBoxId = 32781;
inline constexpr uint32_t kNextPageCommand = 32783;
inline constexpr uint32_t kZoomBoxId = 32784;
inline constexpr uint32_t kBottomPageCommand = 32785;
inline constexpr uint32_t kTopPageCommand = 32786;
inline constexpr uint32_t kAboutCommand = 57664;
inline constexpr uint32_t kExitCommand = 57665;
// The tool bar's two texts.
inline constexpr uint32_t kPageLabelId = 1001;
inline constexpr uint32_t kPageCountLabelId = 1002;

struct DeviceContextDeleter {
  void operator()(platform::gdi::DeviceContext* dc) const { platform::gdi::DeviceContext::destroy(dc); }
};

struct PreviewWindow {
  platform::ui::WindowHandle frame = nullptr;
  platform::ui::WindowHandle toolbar = nullptr;  // a dialog holding the tool bar's controls
  platform::ui::WindowHandle page_frame = nullptr;
  PageState pages;
  // "ZELDPREVSUP": "P"/"H" remove the Print/Help buttons, "p"/"h" grey them.
  std::string restrictions;
  // The document: made at start when the first page file loads; without it
  // the frame shows no page.
  bool document_created = false;
  std::unique_ptr<platform::gdi::Metafile> page_file;
  int32_t page_width = 0;   // the page in pixels of the screen
  int32_t page_height = 0;
  // What the view painted last: the page at the zoom, the page frame's size.
  std::unique_ptr<platform::gdi::DeviceContext, DeviceContextDeleter> painted;

  bool print_removed() const { return restrictions.find('P') != std::string::npos; }
  bool print_allowed() const { return !print_removed() && restrictions.find('p') == std::string::npos; }
  bool help_removed() const { return restrictions.find('H') != std::string::npos; }
  bool help_allowed() const { return !help_removed() && restrictions.find('h') == std::string::npos; }
};

// The window of the running program.
PreviewWindow& preview_window();

// Registers a window class of the preview once; false when it cannot be.
bool ensure_preview_class(const char16_t* name, platform::ui::WindowProcedure procedure);
// The instance the preview's classes and windows belong to.
const void* preview_instance();

// Writes the page the view shows as a PNG; false when it shows none.
bool save_shown_page(const std::string& path);

}  // namespace printpreview
