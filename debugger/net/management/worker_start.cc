#include "debugger/net/management/worker_start.h"

#include <cerrno>

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/error_record.h"

namespace dbgnet {

int16_t start_connection_worker(void*, uint32_t, const std::string*, const std::string&) {
  record_net_error_code(ENOSYS, "Manage_CreateProcess", "CreateProcess");
  return kMgmtStartFailed;
}

tool_registration look_up_tool(uint8_t, const std::string&) { return tool_registration{}; }

}  // namespace dbgnet
