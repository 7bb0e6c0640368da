// libwebgateway.so: the program is a CGI process, one request per process.
// The work area has no server context; the client is standard output.
#include "platform/os/files/file.h"
#include "web/frame/binding.h"

namespace websub {
namespace {

bool write_client(WBSUB_WORK_AREA*, const char* bytes, uint32_t length) {
  return platform::os::write_standard_output(bytes, length);
}

constexpr Binding kCgi{WBSUB_BINDING_CGI,  "COBOL CGI WORKAREA", false, false, true, false,
                       "@ZEV_CGI_SEVERITY", "@ZEV_CGI_LOGFILE",  &write_client};

}  // namespace

const Binding& current_binding() { return kCgi; }

}  // namespace websub
