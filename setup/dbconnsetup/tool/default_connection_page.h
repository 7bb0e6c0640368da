// The Default Connection Info page (104): the server, user ID and password
// that a program connects with when it names no server.
#pragma once

#include "platform/ui/dialogs/dialog.h"
#include "setup/dbconnsetup/tool/tool_state.h"

namespace dbconnsetup {

inline constexpr uint32_t kDefaultServerBox = 1009;
inline constexpr uint32_t kDefaultUserIdEdit = 1023;
inline constexpr uint32_t kDefaultPasswordEdit = 1040;

platform::ui::DialogTemplate default_connection_page_template(bool japanese);
// The page's procedure; its parameter is the ToolState.
intptr_t default_connection_page_procedure(platform::ui::WindowHandle page, uint32_t message, uintptr_t first,
                                           intptr_t second);

}  // namespace dbconnsetup
