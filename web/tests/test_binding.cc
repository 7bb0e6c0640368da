// The binding of the frame's own test program: the frame and services
// linked directly, under the ISAPI form's marks and options, with the
// client's bytes kept for the tests. It serves no request: every variable
// is absent and the method empty.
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
bool flush_client(WBSUB_WORK_AREA*) { return true; }
int32_t no_variable(WBSUB_WORK_AREA*, const char*, std::string*) { return WBSUB_ENV_ABSENT; }
std::string nothing(WBSUB_WORK_AREA*) { return {}; }
int32_t no_body(WBSUB_WORK_AREA*, int64_t* size) { return static_cast<int32_t>(*size = 0); }
bool read_nothing(WBSUB_WORK_AREA*, char*, int64_t size) { return size == 0; }
int32_t no_fact(WBSUB_WORK_AREA*, char, std::string*) { return WBSUB_ENV_ABSENT; }

constexpr Binding kUnit{
    .mark = WBSUB_BINDING_ISAPI,
    .tag = "COBOL ISAPI WORKAREA",
    .context_required = true,
    .has_process_block = true,
    .new_log_needs_exact_one = false,
    .severity_option = "@ZEV_ISAPI_SEVERITY",
    .logfile_option = "@ZEV_ISAPI_LOGFILE",
    .write_client = &write_client,
    .flush_client = &flush_client,
    .get_variable = &no_variable,
    .request_method = &nothing,
    .query_string = &nothing,
    .body_size = &no_body,
    .read_body = &read_nothing,
    .request_fact = &no_fact,
    .names = {"CONTENT_TYPE", "HTTP_COOKIE", "AUTH_USER", "AUTH_PASSWORD", "REMOTE_ADDR", "AUTH_TYPE"},
};

}  // namespace

const Binding& current_binding() { return kUnit; }

}  // namespace websub
