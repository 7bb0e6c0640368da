// The binding of the frame's own test program: the frame and services
// linked directly, under the ISAPI form's marks and options, with the
// client's bytes kept for the tests.
#include "web/frame/binding.h"
#include "web/tests/frame_unit.h"

namespace web_testing {

std::string& unit_client_bytes() {
  static std::string bytes;
  return bytes;
}

}  // namespace web_testing

namespace websub {
namespace {

bool write_client(WBSUB_WORK_AREA*, const char* bytes, uint32_t length) {
  web_testing::unit_client_bytes().append(bytes, length);
  return true;
}

constexpr Binding kUnit{WBSUB_BINDING_ISAPI,  "COBOL ISAPI WORKAREA", true, true, true, false,
                        "@ZEV_ISAPI_SEVERITY", "@ZEV_ISAPI_LOGFILE",  &write_client};

}  // namespace

const Binding& current_binding() { return kUnit; }

}  // namespace websub
