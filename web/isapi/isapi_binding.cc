// libwebserverext.so: the program runs as an ISAPI extension. The work
// area's server context is the request's extension control block; the
// client is written through its WriteClient callback.
#include "web/frame/binding.h"
#include "web/isapi/extension_control_block.h"

namespace websub {
namespace {

bool write_client(WBSUB_WORK_AREA* work, const char* bytes, uint32_t length) {
  auto* block = static_cast<EXTENSION_CONTROL_BLOCK*>(work->WBSUB_SERVER_CONTEXT);
  if (block == nullptr || block->WriteClient == nullptr) return false;
  while (length > 0) {
    uint32_t count = length;
    if (!block->WriteClient(block->ConnID, const_cast<char*>(bytes), &count, kWriteSynchronous) || count == 0) {
      return false;
    }
    if (count > length) count = length;
    bytes += count;
    length -= count;
  }
  return true;
}

constexpr Binding kIsapi{WBSUB_BINDING_ISAPI,  "COBOL ISAPI WORKAREA", true, true, true, false,
                         "@ZEV_ISAPI_SEVERITY", "@ZEV_ISAPI_LOGFILE",  &write_client};

}  // namespace

const Binding& current_binding() { return kIsapi; }

}  // namespace websub
