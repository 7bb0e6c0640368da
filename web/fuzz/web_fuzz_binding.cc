// The fuzz target links the frame directly: a CGI-like binding that serves
// the scripted request and writes nothing. The body read never hands out
// more than the scripted bytes, so a declared size above them fails.
#include <cstring>

#include "web/frame/binding.h"
#include "web/frame/binding_support.h"
#include "web/fuzz/scripted_request.h"

namespace websub {
namespace {

// Reporting success keeps FREE off its failed-write path for the flush.
bool write_nothing(WBSUB_WORK_AREA*, const char*, uint32_t) { return true; }
bool flush_nothing(WBSUB_WORK_AREA*) { return true; }

int32_t get_variable(WBSUB_WORK_AREA*, const char* name, std::string* value) {
  auto& variables = scripted_request().variables;
  auto found = variables.find(name);
  // An empty value counts as absent, so a blank Content-Length line in the input acts like a
  // missing header. The caller's string is left untouched in that case.
  if (found == variables.end() || found->second.empty()) return WBSUB_ENV_ABSENT;
  *value = found->second;
  return 0;
}

std::string variable_or_empty(const char* name) {
  std::string value;
  // The result can be dropped because the string stays empty when the variable is absent; the null
  // work area is fine because get_variable ignores it.
  get_variable(nullptr, name, &value);
  return value;
}

std::string request_method(WBSUB_WORK_AREA*) { return variable_or_empty("REQUEST_METHOD"); }
std::string query_string(WBSUB_WORK_AREA*) { return variable_or_empty("QUERY_STRING"); }

int32_t body_size(WBSUB_WORK_AREA* work, int64_t* size) {
  std::string text;
  return declared_content_size(get_variable(work, "CONTENT_LENGTH", &text) == 0, text, size);
}

bool read_body(WBSUB_WORK_AREA*, char* buffer, int64_t size) {
  const std::string& body = scripted_request().body;
  // All or nothing: with 4 scripted bytes a size of 10 fails and leaves the buffer alone, while a
  // size of 3 copies the first three.
  if (size > static_cast<int64_t>(body.size())) return false;
  std::memcpy(buffer, body.data(), size_t(size));
  return true;
}

int32_t request_fact(WBSUB_WORK_AREA*, char, std::string*) { return WBSUB_ENV_ABSENT; }

// With no context required, INIT and CHECK refuse a work area that carries one. With no process
// block, INIT neither creates one nor attaches a session. The tag must fit in 24 bytes, since
// fill_binding_tag copies its whole length.
constexpr Binding kFuzz{
    .mark = WBSUB_BINDING_CGI,
    .tag = "COBOL CGI WORKAREA",
    .context_required = false,
    .has_process_block = false,
    .new_log_needs_exact_one = false,
    .severity_option = "@ZEV_CGI_SEVERITY",
    .logfile_option = "@ZEV_CGI_LOGFILE",
    .write_client = &write_nothing,
    .flush_client = &flush_nothing,
    .get_variable = &get_variable,
    .request_method = &request_method,
    .query_string = &query_string,
    .body_size = &body_size,
    .read_body = &read_body,
    .request_fact = &request_fact,
    .names = {"CONTENT_TYPE", "HTTP_COOKIE", "AUTH_USER", "AUTH_PASSWORD", "REMOTE_ADDR", "AUTH_TYPE"},
};

}  // namespace

ScriptedRequest& scripted_request() {
  // One object serves the whole process and keeps its contents between inputs, so each run must
  // clear or overwrite what the last one set.
  static ScriptedRequest request;
  return request;
}

const Binding& current_binding() { return kFuzz; }

}  // namespace websub
