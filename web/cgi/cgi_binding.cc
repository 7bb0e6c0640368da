// libwebgateway.so: the program is a CGI process, one request per process.
// The work area has no server context; the request comes from the
// environment and standard input, the client is standard output.
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/os/processes/environment.h"
#include "web/cgi/standard_streams.h"
#include "web/frame/binding.h"
#include "web/frame/binding_support.h"

namespace websub {
namespace {

// The limit is for the whole body, not for each read: it is handed on once, as 60 * 1000
// milliseconds.
constexpr int kReadSeconds = 60;

// True may mean only that the bytes were kept: they stay in the process's 64 KiB buffer until it
// fills or is flushed, so a client that has gone may show only at a later call.
bool write_client(WBSUB_WORK_AREA*, const char* bytes, uint32_t length) {
  return buffered_standard_output(bytes, length);
}

bool flush_client(WBSUB_WORK_AREA*) { return flush_standard_output(); }

// An empty variable counts as absent, and `value` then keeps what it had. The callers rely on this
// when they try a second name or fall back on an empty string.
int32_t environment_value(const char* name, std::string* value) {
  auto found = platform::os::get_environment(name);
  if (!found || found->empty()) return WBSUB_ENV_ABSENT;
  *value = std::move(*found);
  return 0;
}

// The user is AUTH_USER or, under the name CGI/1.1 gives it, REMOTE_USER.
int32_t get_variable(WBSUB_WORK_AREA*, const char* name, std::string* value) {
  int32_t result = environment_value(name, value);
  // AUTH_USER set to an empty text also lands here. The string_view makes this a comparison of
  // characters; == on two char pointers would compare addresses.
  if (result == WBSUB_ENV_ABSENT && std::string_view(name) == "AUTH_USER") {
    return environment_value("REMOTE_USER", value);
  }
  return result;
}

std::string variable_or_empty(const char* name) {
  std::string value;
  environment_value(name, &value);
  return value;
}

std::string request_method(WBSUB_WORK_AREA*) { return variable_or_empty("REQUEST_METHOD"); }
std::string query_string(WBSUB_WORK_AREA*) { return variable_or_empty("QUERY_STRING"); }

int32_t body_size(WBSUB_WORK_AREA*, int64_t* size) {
  std::string text;
  // `text` goes by reference, so it is filled before the function body runs, whatever order the
  // arguments are evaluated in. Without CONTENT_LENGTH the answer is 0 with size 0, not a failure.
  return declared_content_size(environment_value("CONTENT_LENGTH", &text) == 0, text, size);
}

bool read_body(WBSUB_WORK_AREA*, char* buffer, int64_t size) {
  return read_standard_input(buffer, size, kReadSeconds);
}

// The directory of the running program file.
int32_t program_directory(std::string* value) {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminating null and cuts a long path without an error, so a length that
  // fills the buffer may be a cut path and is refused.
  if (length <= 0 || size_t(length) >= sizeof path) return WBSUB_ENV_FAILED;
  *value = before_last_slash(std::string(path, size_t(length)));
  return 0;
}

int32_t secure_port(std::string* value) {
  std::string https;
  if (environment_value("HTTPS", &https) != 0) return WBSUB_ENV_ABSENT;
  // ASCII arithmetic keeps this independent of the locale: "ON" becomes "on" and gives "1", while
  // a value such as "yes" is reported absent.
  for (char& c : https) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (https != "on" && https != "off") return WBSUB_ENV_ABSENT;
  *value = https == "on" ? "1" : "0";
  return 0;
}

int32_t request_fact(WBSUB_WORK_AREA*, char type, std::string* value) {
  switch (type) {
    case '\0':
    case '1': {
      std::string script;
      if (environment_value("SCRIPT_NAME", &script) != 0) return WBSUB_ENV_ABSENT;
      *value = script + variable_or_empty("PATH_INFO");
      if (type == '1') *value = "http://" + variable_or_empty("HTTP_HOST") + *value;
      return 0;
    }
    case '3': {
      std::string script;
      if (environment_value("SCRIPT_NAME", &script) != 0) return WBSUB_ENV_ABSENT;
      *value = before_last_slash(script);
      return 0;
    }
    case '4': return program_directory(value);
    case 'I': return secure_port(value);
    case '8': return WBSUB_ENV_ABSENT;
    default: break;
  }
  static const struct {
    char type;
    const char* name;
  } kVariables[] = {{'2', "SERVER_SOFTWARE"},  {'6', "HTTP_ACCEPT_LANGUAGE"}, {'7', "HTTP_ACCEPT_ENCODING"},
                    {'A', "PATH_INFO"},        {'B', "PATH_TRANSLATED"},      {'C', "REMOTE_ADDR"},
                    {'D', "REMOTE_HOST"},      {'E', "GATEWAY_INTERFACE"},    {'F', "SERVER_NAME"},
                    {'G', "SERVER_PORT"},      {'H', "SERVER_PROTOCOL"}};
  for (const auto& variable : kVariables) {
    if (variable.type == type) return environment_value(variable.name, value);
  }
  return WBSUB_ENV_FAILED;
}

// The initializers must keep the order of Binding's fields. request_header is left out and so
// stays null, which tells the shared code to read headers through `names` and get_variable.
constexpr Binding kCgi{
    .mark = WBSUB_BINDING_CGI,
    .tag = "COBOL CGI WORKAREA",
    .context_required = false,
    .has_process_block = false,
    .new_log_needs_exact_one = false,
    .severity_option = "@ZEV_CGI_SEVERITY",
    .logfile_option = "@ZEV_CGI_LOGFILE",
    .write_client = &write_client,
    .flush_client = &flush_client,
    .get_variable = &get_variable,
    .request_method = &request_method,
    .query_string = &query_string,
    .body_size = &body_size,
    .read_body = &read_body,
    .request_fact = &request_fact,
    .names = {"CONTENT_TYPE", "HTTP_COOKIE", "AUTH_USER", "AUTH_PASSWORD", "REMOTE_ADDR", "AUTH_TYPE"},
};

}  // namespace

const Binding& current_binding() { return kCgi; }

}  // namespace websub
