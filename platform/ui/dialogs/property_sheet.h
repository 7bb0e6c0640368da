// Property sheets: a dialog that holds pages behind a tab control, with OK,
// Cancel, Apply and Help buttons. Each page is a dialog of its own, owned by
// the sheet and made when it is first shown; the sheet tells its pages of
// being shown, left, applied, reset and asked for help with the notify
// message, and a page answers with its procedure's result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialogs/dialog.h"

namespace platform::ui {

// The sheet's own controls.
inline constexpr uint32_t kSheetTabControl = 0x3020;
inline constexpr uint32_t kSheetApplyButton = 0x3021;
inline constexpr uint32_t kSheetHelpButton = 9;

// Notification codes a page gets (NotifyHeader::code; `from` is the sheet).
inline constexpr int32_t kPageSetActive = -200;
inline constexpr int32_t kPageKillActive = -201;  // answer nonzero to keep the page shown
inline constexpr int32_t kPageApply = -202;       // answer kPageAccepted or kPageInvalid
inline constexpr int32_t kPageReset = -203;       // Cancel
inline constexpr int32_t kPageHelp = -205;
inline constexpr intptr_t kPageAccepted = 0;
// The page holds invalid data: the sheet shows that page and stays open.
inline constexpr intptr_t kPageInvalid = 1;

// Sent to the sheet by a page (first: the page): the page's data changed or
// is as applied; the Apply button is enabled while any page is changed.
inline constexpr uint32_t kSheetChangedMessage = 0x0468;
inline constexpr uint32_t kSheetUnchangedMessage = 0x046D;

struct PropertyPage {
  DialogTemplate page;  // its title is the tab's label
  DialogProcedure procedure = nullptr;
  intptr_t parameter = 0;  // the page's init-dialog parameter
};

struct PropertySheet {
  std::u16string title;
  std::vector<PropertyPage> pages;
  size_t start_page = 0;
  // Called once the sheet and its first page exist.
  void (*initialized)(WindowHandle sheet, intptr_t parameter) = nullptr;
  intptr_t parameter = 0;
};

// A modeless sheet showing its start page; null when it has no pages.
WindowHandle create_property_sheet(const PropertySheet& sheet, WindowHandle owner);
// A modal sheet: 1 when it ended by OK, 0 by Cancel, -1 when it could not
// run.
intptr_t property_sheet(const PropertySheet& sheet, WindowHandle owner);

// The page at `index`, or null while it has not been shown.
WindowHandle sheet_page(WindowHandle sheet, size_t index);
// The index of the page shown.
size_t current_sheet_page(WindowHandle sheet);
// The sheet's result once OK (1) or Cancel (0) ended it; -1 while it runs.
intptr_t sheet_result(WindowHandle sheet);
// A page tells its sheet that its data changed (or is as applied again).
void page_changed(WindowHandle page, bool changed);

}  // namespace platform::ui
