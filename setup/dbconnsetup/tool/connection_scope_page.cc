#include "setup/dbconnsetup/tool/connection_scope_page.h"

#include "setup/dbconnsetup/tool/page_support.h"
#include "setup/dbconnsetup/tool/profile_access.h"

namespace dbconnsetup {
namespace {

namespace ui = platform::ui;

constexpr std::u16string_view kSection = u"CONNECTION_SCOPE";
constexpr std::u16string_view kKey = u"@SQL_CONNECTION_SCOPE";
constexpr uint32_t kScopeButtons[] = {kScopeProcess, kScopeThread, kScopeObjectInstance};

void set_up(ui::WindowHandle page, ToolState& state) {
  KeyValue scope = read_key(state, kSection, kKey, 256);
  uint32_t button = scope.text == u"THREAD"            ? kScopeThread
                    : scope.text == u"OBJECT_INSTANCE" ? kScopeObjectInstance
                                                       : kScopeProcess;
  check_button(page, kScopeButtons, button);
  state.lastScope = button;
  // The group's caption is not shown.
  ui::show_window(ui::dialog_item(page, 0), ui::kHide);
}

// Any command: a change of the checked button changes the page.
void command(ui::WindowHandle page, ToolState& state, uint32_t, uint16_t) {
  uint32_t button = checked_button(page, kScopeButtons);
  if (button != state.lastScope) {
    state.lastScope = button;
    report_changed(page, true);
  }
}

void leave(ui::WindowHandle, ToolState& state) {
  state.serverPageValid = 1;
  state.defaultPageValid = 1;
}

intptr_t apply(ui::WindowHandle page, ToolState& state) {
  switch (checked_button(page, kScopeButtons)) {
    case kScopeProcess: write_key(state, kSection, kKey, u"PROCESS"); break;
    case kScopeThread: write_key(state, kSection, kKey, u"THREAD"); break;
    case kScopeObjectInstance: write_key(state, kSection, kKey, u"OBJECT_INSTANCE"); break;
    default: break;
  }
  if (!save_document(state)) return ui::kPageInvalid;
  report_changed(page, false);
  return ui::kPageAccepted;
}

constexpr PageBehaviour kBehaviour{&set_up, &command, &leave, &apply, kHelpContextConnectionScope};
ToolState* page_state = nullptr;

}  // namespace

ui::DialogTemplate connection_scope_page_template(bool japanese) {
  ui::DialogTemplate page;
  page.title = japanese ? u"接続スコープ" : u"Connection Scope";
  page.controls = {{0, ui::ControlKind::kLabel, japanese ? u"接続スコープ" : u"Connection Scope"},
                   {kScopeProcess, ui::ControlKind::kRadioButton, u"Process", 0, false, 1},
                   {kScopeThread, ui::ControlKind::kRadioButton, u"Thread", 0, false, 1},
                   {kScopeObjectInstance, ui::ControlKind::kRadioButton, u"Object_Instance", 0, false, 1}};
  return page;
}

intptr_t connection_scope_page_procedure(ui::WindowHandle page, uint32_t message, uintptr_t first, intptr_t second) {
  return page_message(kBehaviour, page_state, page, message, first, second);
}

}  // namespace dbconnsetup
