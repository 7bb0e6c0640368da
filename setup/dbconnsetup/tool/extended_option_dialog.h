// The Server Info page's extended options: the cursor concurrency, the
// cursor type, the ODBC cursor library and the query timeout of a server,
// read from its section and chosen in the Extended Option dialog (108).
#pragma once

#include <string>

#include "platform/ui/dialogs/dialog.h"
#include "setup/dbconnsetup/tool/profile_access.h"
#include "setup/dbconnsetup/tool/tool_state.h"

namespace dbconnsetup {

inline constexpr uint32_t kConcurrencyReadOnly = 1013;
inline constexpr uint32_t kConcurrencyLock = 1014;
inline constexpr uint32_t kConcurrencyRowver = 1015;
inline constexpr uint32_t kConcurrencyValues = 1016;
inline constexpr uint32_t kCursorForwardOnly = 1060;
inline constexpr uint32_t kCursorStatic = 1061;
inline constexpr uint32_t kCursorKeysetDriven = 1062;
inline constexpr uint32_t kCursorDynamic = 1063;
inline constexpr uint32_t kUseDriverCursor = 1048;
inline constexpr uint32_t kUseCursorLibrary = 1049;
inline constexpr uint32_t kQueryTimeoutEdit = 1011;
inline constexpr uint32_t kQueryTimeoutSpin = 1020;
inline constexpr uint32_t kExtendedOk = 1042;
inline constexpr uint32_t kExtendedCancel = 1041;
inline constexpr uint32_t kExtendedHelp = 1053;

inline constexpr uint32_t kOptionCapacity = 64;

// Reads the server's concurrency, cursor library and cursor type into the
// page's options (unknown words give the defaults) and returns its query
// timeout as stored.
KeyValue read_extended_options(ToolState& state, const std::u16string& server);

// A query timeout the dialog accepts: empty, or decimal digits (the first
// ten examined) of at most 4294967285.
bool valid_query_timeout(std::u16string_view text);

platform::ui::DialogTemplate extended_option_dialog_template(bool japanese);
// The dialog's procedure; its parameter is the ToolState.
intptr_t extended_option_dialog_procedure(platform::ui::WindowHandle dialog, uint32_t message, uintptr_t first,
                                          intptr_t second);

}  // namespace dbconnsetup
