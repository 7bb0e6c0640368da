#include "setup/dbconnsetup/tool/setup_sheet.h"

#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/logs/log_file.h"
#include "setup/dbconnsetup/tool/connection_scope_page.h"
#include "setup/dbconnsetup/tool/default_connection_page.h"
#include "setup/dbconnsetup/tool/file_name_dialog.h"
#include "setup/dbconnsetup/tool/server_info_page.h"
#include "setup/dbconnsetup/tool/tool_texts.h"

namespace dbconnsetup {
namespace {

namespace ui = platform::ui;

std::u16string wide_text(uint32_t id) { return platform::os::utf8_to_utf16(tool_text(id)).value_or(u""); }

// The folder of the program's own executable joined with the help file's
// name.
std::u16string help_file() {
  std::string path = platform::os::executable_path();
  path = path.substr(0, path.rfind('/') + 1);
  return platform::os::utf8_to_utf16(path).value_or(u"") + wide_text(kHelpFileName);
}

// Once the sheet exists: its title tells the file's encoding, and it owns the
// system-error messages.
void sheet_initialized(ui::WindowHandle sheet, intptr_t parameter) {
  auto* state = reinterpret_cast<ToolState*>(parameter);
  ui::set_window_title(sheet, wide_text(state->fileCodePage == static_cast<int32_t>(profile::kUtf8CodePage) ? kTitleUtf8
                                                                                                   : kTitleAnsi));
  state->sheetWindow = sheet;
}

}  // namespace

ui::PropertySheet setup_sheet(ToolState& state) {
  bool japanese = japanese_user();
  auto parameter = reinterpret_cast<intptr_t>(&state);
  ui::PropertySheet sheet;
  sheet.pages = {{server_info_page_template(japanese), &server_info_page_procedure, parameter},
                 {default_connection_page_template(japanese), &default_connection_page_procedure, parameter},
                 {connection_scope_page_template(japanese), &connection_scope_page_procedure, parameter}};
  sheet.initialized = &sheet_initialized;
  sheet.parameter = parameter;
  return sheet;
}

int run_dbconnsetup() {
  ToolState state;
  state.helpFile = help_file();
  run_file_name_dialog(state);
  if (state.filePath.empty()) return 0;
  ui::property_sheet(setup_sheet(state), nullptr);
  state.document.reset();
  return 0;
}

}  // namespace dbconnsetup
