// The program: the file-name dialog, then the property sheet of the Server
// Info, Default Connection Info and Connection Scope pages. Only a page's
// apply saves the file; ending the sheet saves nothing.
#pragma once

#include "platform/ui/dialogs/property_sheet.h"
#include "setup/dbconnsetup/tool/tool_state.h"

namespace dbconnsetup {

// The three pages over the state, starting on Server Info.
platform::ui::PropertySheet setup_sheet(ToolState& state);
// The whole program; its exit code is always 0.
int run_dbconnsetup();

}  // namespace dbconnsetup
