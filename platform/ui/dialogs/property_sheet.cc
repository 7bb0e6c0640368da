// Property sheets on the dialog layer: the sheet is a dialog with a tab
// control and four buttons; its procedure, below, makes the pages as they
// are first shown, moves between them and runs the apply round. A sheet and
// its pages belong to the thread that made them, so its state is reached
// through the table only to find it.

#include "platform/ui/dialogs/property_sheet.h"

#include "platform/ui/windows/window_parents.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace platform::ui {
namespace {

struct SheetState {
  PropertySheet sheet;
  std::vector<WindowHandle> pages;  // null until shown
  size_t current = 0;
  std::set<WindowHandle> changed;
  bool ended = false;
  intptr_t result = 0;
};

struct SheetTable {
  std::mutex mutex;
  std::map<WindowHandle, std::unique_ptr<SheetState>> sheets;
};

SheetTable& sheet_table() {
  static SheetTable* instance = new SheetTable();
  return *instance;
}

SheetState* state_of(WindowHandle sheet) {
  std::lock_guard guard(sheet_table().mutex);
  auto found = sheet_table().sheets.find(sheet);
  return found != sheet_table().sheets.end() ? found->second.get() : nullptr;
}

intptr_t tell_page(WindowHandle sheet, WindowHandle page, int32_t code) {
  if (page == nullptr) return 0;
  NotifyHeader header{sheet, 0, code};
  return send_message(page, kNotifyMessage, 0, reinterpret_cast<intptr_t>(&header));
}

void update_apply_button(WindowHandle sheet, const SheetState& state) {
  enable_window(dialog_item(sheet, kSheetApplyButton), !state.changed.empty());
}

// Shows the page at `index`, making it the first time; the others are
// hidden and take no input.
void show_page(WindowHandle sheet, SheetState& state, size_t index) {
  if (index >= state.pages.size()) return;
  WindowHandle old_page = state.pages[state.current];
  if (old_page != nullptr && state.current != index) {
    show_window(old_page, kHide);
    enable_window(old_page, false);
  }
  state.current = index;
  send_item_message(sheet, kSheetTabControl, kTabSetSelectionMessage, index, 0);
  if (state.pages[index] == nullptr) {
    const PropertyPage& page = state.sheet.pages[index];
    state.pages[index] = create_dialog(page.page, page.procedure, sheet, page.parameter);
    // A page lies inside its sheet.
    if (state.pages[index] != nullptr) set_window_parent(state.pages[index], sheet);
  }
  WindowHandle page = state.pages[index];
  if (page == nullptr) return;
  enable_window(page, true);
  show_window(page, kShowNormal);
  tell_page(sheet, page, kPageSetActive);
}

// The page shown is left first (it may refuse); then every page made so far
// is applied in order. The first page that answers invalid is shown and the
// round ends there.
bool apply_pages(WindowHandle sheet, SheetState& state) {
  if (tell_page(sheet, state.pages[state.current], kPageKillActive) != 0) return false;
  for (size_t index = 0; index < state.pages.size(); ++index) {
    if (state.pages[index] == nullptr) continue;
    if (tell_page(sheet, state.pages[index], kPageApply) != kPageAccepted) {
      if (index != state.current) show_page(sheet, state, index);
      return false;
    }
  }
  state.changed.clear();
  update_apply_button(sheet, state);
  return true;
}

void end_sheet(WindowHandle sheet, SheetState& state, intptr_t result) {
  state.ended = true;
  state.result = result;
  end_dialog(sheet, result);
}

void sheet_command(WindowHandle sheet, SheetState& state, uint32_t command) {
  switch (command) {
    case kOkCommand:
      if (apply_pages(sheet, state)) end_sheet(sheet, state, 1);
      break;
    case kSheetApplyButton: apply_pages(sheet, state); break;
    case kCancelCommand:
      for (WindowHandle page : state.pages) tell_page(sheet, page, kPageReset);
      end_sheet(sheet, state, 0);
      break;
    case kSheetHelpButton: tell_page(sheet, state.pages[state.current], kPageHelp); break;
    default: break;
  }
}

// The user chose another tab: the page shown may refuse to be left, and the
// tab then goes back to it.
void tab_chosen(WindowHandle sheet, SheetState& state) {
  auto chosen = static_cast<size_t>(send_item_message(sheet, kSheetTabControl, kTabGetSelectionMessage, 0, 0));
  if (chosen == state.current || chosen >= state.pages.size()) return;
  if (tell_page(sheet, state.pages[state.current], kPageKillActive) != 0) {
    send_item_message(sheet, kSheetTabControl, kTabSetSelectionMessage, state.current, 0);
    return;
  }
  show_page(sheet, state, chosen);
}

intptr_t sheet_procedure(WindowHandle sheet, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kInitDialogMessage) {
    auto* state = reinterpret_cast<SheetState*>(second);
    {
      std::lock_guard guard(sheet_table().mutex);
      sheet_table().sheets[sheet].reset(state);
    }
    for (size_t index = 0; index < state->sheet.pages.size(); ++index) {
      send_item_message(sheet, kSheetTabControl, kTabInsertItemMessage, index,
                        reinterpret_cast<intptr_t>(state->sheet.pages[index].page.title.c_str()));
    }
    update_apply_button(sheet, *state);
    show_page(sheet, *state, state->sheet.start_page < state->pages.size() ? state->sheet.start_page : 0);
    if (state->sheet.initialized != nullptr) state->sheet.initialized(sheet, state->sheet.parameter);
    return 1;
  }
  SheetState* state = state_of(sheet);
  if (state == nullptr) return 0;
  switch (message) {
    case kCommandMessage: sheet_command(sheet, *state, static_cast<uint32_t>(first & 0xFFFF)); return 1;
    case kNotifyMessage: {
      const auto* header = reinterpret_cast<const NotifyHeader*>(second);
      if (header != nullptr && header->id == kSheetTabControl && header->code == kTabSelectionChanged) {
        tab_chosen(sheet, *state);
      }
      return 0;
    }
    case kSheetChangedMessage:
    case kSheetUnchangedMessage: {
      auto page = reinterpret_cast<WindowHandle>(first);
      if (message == kSheetChangedMessage) {
        state->changed.insert(page);
      } else {
        state->changed.erase(page);
      }
      update_apply_button(sheet, *state);
      return 0;
    }
    case kDestroyMessage: {
      for (WindowHandle page : state->pages) {
        if (page != nullptr) destroy_window(page);
      }
      std::lock_guard guard(sheet_table().mutex);
      sheet_table().sheets.erase(sheet);
      return 0;
    }
    default: return 0;
  }
}

DialogTemplate sheet_template(const PropertySheet& sheet) {
  DialogTemplate dialog;
  dialog.title = sheet.title;
  dialog.controls = {{kSheetTabControl, ControlKind::kTab, u""},
                     {kOkCommand, ControlKind::kButton, u"OK"},
                     {kCancelCommand, ControlKind::kButton, u"Cancel"},
                     {kSheetApplyButton, ControlKind::kButton, u"&Apply"},
                     {kSheetHelpButton, ControlKind::kButton, u"Help"}};
  return dialog;
}

std::unique_ptr<SheetState> new_state(const PropertySheet& sheet) {
  auto state = std::make_unique<SheetState>();
  state->sheet = sheet;
  state->pages.assign(sheet.pages.size(), nullptr);
  return state;
}

}  // namespace

WindowHandle create_property_sheet(const PropertySheet& sheet, WindowHandle owner) {
  if (sheet.pages.empty()) return nullptr;
  auto state = new_state(sheet);
  WindowHandle window = create_dialog(sheet_template(sheet), &sheet_procedure, owner,
                                      reinterpret_cast<intptr_t>(state.get()));
  if (window != nullptr) state.release();  // the sheet's table owns it now
  return window;
}

intptr_t property_sheet(const PropertySheet& sheet, WindowHandle owner) {
  if (sheet.pages.empty()) return -1;
  auto state = new_state(sheet);
  SheetState* running = state.release();  // the sheet's table owns it from its init-dialog message
  return dialog_box(sheet_template(sheet), &sheet_procedure, owner, reinterpret_cast<intptr_t>(running));
}

WindowHandle sheet_page(WindowHandle sheet, size_t index) {
  SheetState* state = state_of(sheet);
  return state != nullptr && index < state->pages.size() ? state->pages[index] : nullptr;
}

size_t current_sheet_page(WindowHandle sheet) {
  SheetState* state = state_of(sheet);
  return state != nullptr ? state->current : 0;
}

intptr_t sheet_result(WindowHandle sheet) {
  SheetState* state = state_of(sheet);
  return state != nullptr && state->ended ? state->result : -1;
}

void page_changed(WindowHandle page, bool changed) {
  WindowHandle sheet = dialog_owner(page);
  if (sheet != nullptr) {
    send_message(sheet, changed ? kSheetChangedMessage : kSheetUnchangedMessage, reinterpret_cast<uintptr_t>(page), 0);
  }
}

}  // namespace platform::ui
