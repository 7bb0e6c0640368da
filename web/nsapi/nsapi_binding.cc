// libwebplugin.so: the program runs as an NSAPI server application
// function. The work area's server context addresses the three values the
// server passed to the function (parameter block, session, request); the
// client is written with net_write on the session's socket through the
// server's function table.
#include "outside/nsapiserver/nsapi.h"
#include "web/frame/binding.h"

namespace websub {
namespace {

bool write_client(WBSUB_WORK_AREA* work, const char* bytes, uint32_t length) {
  auto* values = static_cast<NSAPI_FUNCTION_VALUES*>(work->WBSUB_SERVER_CONTEXT);
  if (values == nullptr || values->session == nullptr || __nsapi30_table.net_write == nullptr) return false;
  while (length > 0) {
    int count = __nsapi30_table.net_write(values->session->csd, bytes, static_cast<int>(length));
    if (count <= 0) return false;
    bytes += count;
    length -= static_cast<uint32_t>(count);
  }
  return true;
}

constexpr Binding kNsapi{WBSUB_BINDING_NSAPI, "COBOL NSAPI WORKAREA", true, true, false, true,
                         "@ZEV_SAF_SEVERITY",  "@ZEV_SAF_LOGFILE",     &write_client};

}  // namespace

const Binding& current_binding() { return kNsapi; }

}  // namespace websub
