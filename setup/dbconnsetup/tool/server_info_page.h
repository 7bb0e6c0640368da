// The Server Info page (100): a server of "SERVER LIST" with its ODBC data
// source, login, comment, access and commit modes and extended options.
#pragma once

#include "platform/ui/dialogs/dialog.h"
#include "setup/dbconnsetup/tool/tool_state.h"

namespace dbconnsetup {

inline constexpr uint32_t kServerBox = 1002;
inline constexpr uint32_t kMachineDataSource = 1057;
inline constexpr uint32_t kFileDataSource = 1058;
inline constexpr uint32_t kDataSourceBox = 1003;
inline constexpr uint32_t kUserIdEdit = 1046;
inline constexpr uint32_t kPasswordEdit = 1047;
inline constexpr uint32_t kCommentEdit = 1010;
inline constexpr uint32_t kReadOnlyAccess = 1005;
inline constexpr uint32_t kReadWriteAccess = 1006;
inline constexpr uint32_t kManualCommit = 1007;
inline constexpr uint32_t kAutoCommit = 1008;
inline constexpr uint32_t kExtendedOptionButton = 1012;

platform::ui::DialogTemplate server_info_page_template(bool japanese);
// The page's procedure; its parameter is the ToolState.
intptr_t server_info_page_procedure(platform::ui::WindowHandle page, uint32_t message, uintptr_t first,
                                    intptr_t second);

}  // namespace dbconnsetup
