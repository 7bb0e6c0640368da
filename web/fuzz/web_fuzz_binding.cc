// The fuzz target links the frame directly: a binding that writes nothing.
#include "web/frame/binding.h"

namespace websub {
namespace {

bool write_nothing(WBSUB_WORK_AREA*, const char*, uint32_t) { return true; }

constexpr Binding kFuzz{WBSUB_BINDING_CGI,  "COBOL CGI WORKAREA", false, false, true, false,
                        "@ZEV_CGI_SEVERITY", "@ZEV_CGI_LOGFILE",  &write_nothing};

}  // namespace

const Binding& current_binding() { return kFuzz; }

}  // namespace websub
