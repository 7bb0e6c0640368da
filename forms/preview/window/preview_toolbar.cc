/*
 * Builds the tool bar from a single table of controls and turns what the user does in it into page
 * and zoom changes. create_toolbar makes the dialog, after which toolbar_procedure passes button
 * clicks to the frame as commands and handles Enter and list choices itself. A page or zoom change
 * first writes the shared PageState in PreviewWindow, then calls show_page and last
 * update_toolbar. That order matters, because command_enabled reads the page, the zoom and whether
 * the page was reported missing.
 */
#include "forms/preview/window/preview_toolbar.h"

#include <iterator>

#include "forms/preview/pages/page_view.h"
#include "forms/preview/messages/preview_messages.h"
#include "forms/preview/window/toolbar_entries.h"
#include "platform/os/settings/settings.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/windows/window_parents.h"

namespace printpreview {
namespace {

namespace ui = platform::ui;

struct ToolTip {
  uint32_t command;
  std::u16string_view text;
};
// The labels, Help and Close have no entry, so tool_tip gives an empty view for them.
constexpr ToolTip kToolTips[] = {
    {kPrintCommand, u"Print"},         {kTopPageCommand, u"Top Page"},   {kPreviousPageCommand, u"Previous Page"},
    {kPageBoxId, u"Page"},             {kNextPageCommand, u"Next Page"}, {kBottomPageCommand, u"Bottom Page"},
    {kZoomOutCommand, u"Zoom Out"},    {kZoomInCommand, u"Zoom In"},     {kZoomBoxId, u"Zoom"},
};

// The order is tied to other tables: a line's index is looked up in kZoomSteps by
// zoom_item_chosen, and the last two lines stand at kPageWidthItem and kWholePageItem. A line
// moved here alone would set another line's zoom.
constexpr std::u16string_view kZoomItems[] = {u"10%",  u"25%",  u"50%",  u"75%",        u"100%",
                                              u"150%", u"200%", u"400%", u"Page Width", u"Page Whole"};

// The controls in the order of the tool bar's places, with the internal
// error each reports when it cannot be made.
struct Place {
  uint32_t id;
  ui::ControlKind kind;
  std::u16string_view text;
  // Null for a control without an error of its own; create_toolbar then passes over its absence.
  const char* code;
  const char* routine;
};
constexpr Place kPlaces[] = {
    {kPrintCommand, ui::ControlKind::kButton, u"&Print", "P040101", "CPreviewToolBar::InitPrintButton"},
    {kTopPageCommand, ui::ControlKind::kButton, u"Top Page", nullptr, nullptr},
    {kPreviousPageCommand, ui::ControlKind::kButton, u"Previous Page", nullptr, nullptr},
    {kPageLabelId, ui::ControlKind::kLabel, u"Page", "P040201", "CPreviewToolBar::InitPageStatic"},
    {kPageBoxId, ui::ControlKind::kEdit, u"", "P040301", "CPreviewToolBar::InitEditBox"},
    {kPageCountLabelId, ui::ControlKind::kLabel, u"", "P040401", "CPreviewToolBar::InitAllPageStatic"},
    {kNextPageCommand, ui::ControlKind::kButton, u"Next Page", nullptr, nullptr},
    {kBottomPageCommand, ui::ControlKind::kButton, u"Bottom Page", nullptr, nullptr},
    {kZoomOutCommand, ui::ControlKind::kButton, u"Zoom Out", nullptr, nullptr},
    {kZoomInCommand, ui::ControlKind::kButton, u"Zoom In", nullptr, nullptr},
    {kZoomBoxId, ui::ControlKind::kComboBox, u"", "P040501", "CPreviewToolBar::InitComboBox"},
    {kAboutCommand, ui::ControlKind::kButton, u"&Help", "P040601", "CPreviewToolBar::InitHelpButton"},
    {kExitCommand, ui::ControlKind::kButton, u"&Close", "P040701", "CPreviewToolBar::InitCloseButton"},
};

// Asked both when the template is filled and when failures are looked for, so that a control left
// out by the restrictions is not reported as one that could not be made.
bool removed(const PreviewWindow& window, uint32_t id) {
  return (id == kPrintCommand && window.print_removed()) || (id == kAboutCommand && window.help_removed());
}

// Also undoes a refused entry, since it writes the stored page over the typed text.
void show_page_number(PreviewWindow& window) {
  ui::set_item_text(window.toolbar, kPageBoxId, decimal_u16(window.pages.current_page));
  ui::focus_item(window.toolbar, kPageBoxId);
}

// An item of -1 becomes the all-ones parameter, which leaves no line selected.
void select_zoom_item(PreviewWindow& window, int item) {
  ui::send_item_message(window.toolbar, kZoomBoxId, ui::kComboSetSelectionMessage, static_cast<uintptr_t>(item), 0);
}

// Enter in the page number box.
void page_entered(PreviewWindow& window) {
  const PageState& pages = window.pages;
  // A number out of range comes back as the nearest end, so 9 in a job of 5 pages gives 5; text
  // that is no page number gives nothing.
  auto page = page_from_entry(ui::item_text(window.toolbar, kPageBoxId), pages.first_page, pages.last_page);
  if (!page) {
    show_page_number(window);
    return;
  }
  go_to_page(window, *page);
}

// Enter in the zoom box.
void zoom_entered(PreviewWindow& window) {
  // Unlike the page box there is no refusal here: unreadable text comes back as the present zoom
  // with its line, and the steps below then restore the box.
  ZoomEntry entry = zoom_from_entry(ui::item_text(window.toolbar, kZoomBoxId), window.pages);
  // A value with a line of its own shows that line; another its number.
  select_zoom_item(window, entry.item);
  // Written after the selection, so that clearing the selection cannot replace it: 30 has no line,
  // and the box shows "30%".
  if (entry.item < 0) ui::set_item_text(window.toolbar, kZoomBoxId, entry.shown);
  window.pages.zoom = entry.zoom;
  show_page(window);
  update_toolbar(window);
  // Showing the page moves the focus to the page frame; this brings it back for the next entry.
  ui::focus_item(window.toolbar, kZoomBoxId);
}

// A line of the zoom box chosen.
void zoom_item_chosen(PreviewWindow& window) {
  intptr_t item = ui::send_item_message(window.toolbar, kZoomBoxId, ui::kComboGetSelectionMessage, 0, 0);
  PageState& pages = window.pages;
  if (item >= 0 && item < static_cast<intptr_t>(kZoomSteps.size())) pages.zoom = kZoomSteps[static_cast<size_t>(item)];
  else if (item == kPageWidthItem) pages.zoom = pages.page_width_zoom;
  else if (item == kWholePageItem) pages.zoom = pages.whole_page_zoom;
  else return;
  show_page(window);
  update_toolbar(window);
}

intptr_t toolbar_procedure(ui::WindowHandle handle, uint32_t message, uintptr_t first, intptr_t second) {
  PreviewWindow& window = preview_window();
  if (handle != window.toolbar) return 0;
  if (message == ui::kCommandMessage) {
    // The low 16 bits hold the control's id and the next 16 its notification. A click's
    // notification is 0, so a bare kExitCommand counts as a click on Close.
    uint32_t id = first & 0xFFFF;
    uint32_t notification = (first >> 16) & 0xFFFF;
    if (id == kZoomBoxId) {
      if (notification == ui::kComboSelectionChanged) zoom_item_chosen(window);
    } else if (id != kPageBoxId && notification == ui::kButtonClicked) {
      // Sent rather than posted, so the frame has carried out the command when the click returns.
      ui::send_message(window.frame, ui::kCommandMessage, id, 0);
    }
    return 1;
  }
  if (message == ui::kKeyToItemMessage) {
    uint32_t id = ui::control_id(reinterpret_cast<ui::WindowHandle>(second));
    if (id == kPageBoxId && first == ui::kKeyReturn) page_entered(window);
    if (id == kZoomBoxId && first == ui::kKeyReturn) zoom_entered(window);
    if (id == kZoomBoxId && (first == ui::kKeyUp || first == ui::kKeyDown))
      ui::send_item_message(handle, kZoomBoxId, ui::kComboShowDropDownMessage, 1, 0);
    return 0;
  }
  return 0;
}

// The zoom box at start: the page width or whole page item, or the
// percentage of the command line.
void init_zoom_box(PreviewWindow& window, const PreviewCommandLine& options) {
  for (std::u16string_view item : kZoomItems) {
    // The message takes a bare pointer, so the text needs the terminator that a string_view does
    // not promise.
    std::u16string line(item);
    ui::send_item_message(window.toolbar, kZoomBoxId, ui::kComboAddStringMessage, 0,
                          reinterpret_cast<intptr_t>(line.c_str()));
  }
  // The two fitted modes select their line and leave pages.zoom alone, as a fitted zoom depends on
  // the sizes of page and frame.
  switch (options.zoom_mode) {
    case ZoomMode::kWholePage: select_zoom_item(window, kWholePageItem); break;
    case ZoomMode::kPageWidth: select_zoom_item(window, kPageWidthItem); break;
    case ZoomMode::kPercent: {
      window.pages.zoom = options.zoom_percent;
      int item = zoom_item_of(window.pages.zoom, window.pages);
      if (item >= 0 && item < static_cast<int>(kZoomSteps.size())) {
        select_zoom_item(window, item);
      } else {
        std::string text = options.zoom_text + "%";
        ui::set_item_text(window.toolbar, kZoomBoxId, std::u16string(text.begin(), text.end()));
      }
      break;
    }
  }
}

}  // namespace

// The frame must exist and the page state must hold its page numbers before this call.
bool create_toolbar(PreviewWindow& window, const PreviewCommandLine& options) {
  ui::DialogTemplate bar;
  // Fault points for tests: the tool bar, or its controls, refused.
  bool no_controls = platform::os::fault_injected("preview_toolbar_controls");
  for (const Place& place : kPlaces) {
    // With the controls refused the template stays empty: the dialog is still made, and the check
    // below finds its controls absent.
    if (removed(window, place.id) || no_controls) continue;
    ui::ControlTemplate control;
    control.id = place.id;
    control.kind = place.kind;
    control.text = place.text;
    bar.controls.push_back(control);
  }
  window.toolbar = platform::os::fault_injected("preview_toolbar")
                       ? nullptr
                       : ui::create_dialog(bar, toolbar_procedure, window.frame, 0);
  if (window.toolbar == nullptr) {
    inside_error("P070101", "CMainFrame::OnCreate");
    return false;
  }
  ui::set_window_parent(window.toolbar, window.frame);
  ui::show_window(window.toolbar, ui::kShowNormal);
  for (const Place& place : kPlaces)
    if (place.code != nullptr && !removed(window, place.id) && ui::dialog_item(window.toolbar, place.id) == nullptr)
      inside_error(place.code, place.routine);
  std::u16string count = u" / " + decimal_u16(window.pages.last_page);
  ui::set_item_text(window.toolbar, kPageCountLabelId, count);
  ui::set_item_text(window.toolbar, kPageBoxId, decimal_u16(window.pages.current_page));
  init_zoom_box(window, options);
  // Comes last because enabling depends on the zoom that init_zoom_box may just have set.
  update_toolbar(window);
  return true;
}

bool command_enabled(const PreviewWindow& window, uint32_t command) {
  const PageState& p = window.pages;
  // Once the current page is reported missing there is nothing to zoom, so both zoom buttons and
  // the zoom box go grey. The page box stays enabled as a way to another page.
  bool shown = !p.missing_reported(p.current_page);
  switch (command) {
    case kTopPageCommand:
    case kPreviousPageCommand: return p.first_page < p.current_page;
    case kNextPageCommand:
    case kBottomPageCommand: return p.current_page < p.last_page;
    case kZoomOutCommand: return p.min_zoom < p.zoom && shown;
    case kZoomInCommand: return p.zoom < p.max_zoom && shown;
    case kZoomBoxId: return shown;
    case kPrintCommand: return window.print_allowed();
    case kAboutCommand: return window.help_allowed();
    default: return true;
  }
}

void update_toolbar(PreviewWindow& window) {
  // A control that was removed or not made has no handle and is skipped.
  for (const Place& place : kPlaces)
    if (ui::WindowHandle control = ui::dialog_item(window.toolbar, place.id))
      ui::enable_window(control, command_enabled(window, place.id));
}

std::u16string_view tool_tip(uint32_t command) {
  for (const ToolTip& tip : kToolTips)
    if (tip.command == command) return tip.text;
  return {};
}

// The page is stored unchecked, so the caller must keep it between first_page and last_page.
void go_to_page(PreviewWindow& window, int32_t page) {
  window.pages.current_page = page;
  show_page_number(window);
  show_page(window);
  update_toolbar(window);
}

// Zoom and item must agree, as neither is worked out from the other: 150 goes with item 5.
void apply_zoom(PreviewWindow& window, double zoom, int item) {
  window.pages.zoom = zoom;
  select_zoom_item(window, item);
  show_page(window);
  update_toolbar(window);
}

}  // namespace printpreview
