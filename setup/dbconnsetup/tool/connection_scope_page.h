// The Connection Scope page (106): whether a connection belongs to the
// process, a thread or an object instance.
#pragma once

#include "platform/ui/dialogs/dialog.h"
#include "setup/dbconnsetup/tool/tool_state.h"

namespace dbconnsetup {

inline constexpr uint32_t kScopeProcess = 1024;
inline constexpr uint32_t kScopeThread = 1025;
inline constexpr uint32_t kScopeObjectInstance = 1026;

platform::ui::DialogTemplate connection_scope_page_template(bool japanese);
// The page's procedure; its parameter is the ToolState.
intptr_t connection_scope_page_procedure(platform::ui::WindowHandle page, uint32_t message, uintptr_t first,
                                         intptr_t second);

}  // namespace dbconnsetup
