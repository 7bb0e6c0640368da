#include "web/request/request_intake.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/os/processes/environment.h"
#include "web/frame/binding.h"
#include "web/request/multipart_body.h"
#include "web/request/multipart_intake.h"
#include "web/request/parameter_split.h"
#include "web/request/request_cookies.h"
#include "web/request/server_variables.h"
#include "web/services/keyed_list.h"
#include "web/services/messages.h"
#include "web/services/private_heaps.h"
#include "web/services/trace_log.h"

namespace websub {
namespace {

constexpr size_t kContentTypeRoom = 255;
constexpr size_t kIsindexUnicodeRoom = 6144;

int32_t end_ok(WBSUB_WORK_AREA* work) {
  WBSUB_TRACE(work, "WBSUB_INIT end", 3);
  return 0;
}

int32_t end_error(WBSUB_WORK_AREA* work) {
  WBSUB_TRACE(work, "WBSUB_INIT error end", 3);
  return -1;
}

int32_t fail(WBSUB_WORK_AREA* work, int32_t code) {
  fail_with(work, code);
  return end_error(work);
}

bool is_unicode(const WBSUB_INTERNAL_AREA* area) { return area->runtime_code_kind == 1; }

// The body without one final LF and then one final CR.
std::string_view without_final_line_end(std::string_view body) {
  if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
  if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
  return body;
}

// A body of neither "=" nor "&" is one ISINDEX value under an empty name.
int32_t store_isindex(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, std::string_view body, SeenFlags* seen) {
  WBSUB_TRACE(work, "ISINDEX tag process", 3);
  std::string value = stored_request_text(work, is_unicode(area) ? body.substr(0, kIsindexUnicodeRoom) : body,
                                          is_unicode(area), seen, nullptr);
  if (keyed_list_append(area->WBSUB_PARAMETERS, "", 0, value.data(), static_cast<int32_t>(value.size())) != 0) {
    fail_with(work, WBSUB_OUT_OF_MEMORY);
    return -1;
  }
  return 0;
}

int32_t parse_body(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, std::string_view body, const std::string& method,
                   SeenFlags* seen) {
  std::string content_type;
  bool type_read = read_server_variable(work, current_binding().names.content_type, kContentTypeRoom,
                                        &content_type) == 0;
  bool multipart = false;
  std::string boundary;
  if (type_read && multipart_boundary(content_type, &multipart, &boundary)) {
    if (method != "POST") return fail_with(work, WBSUB_MULTIPART_NOT_POST);
    return store_multipart(work, area, body, boundary, seen);
  }
  if (type_read && multipart) return fail_with(work, WBSUB_MULTIPART_NO_BOUNDARY);
  if (body.find_first_of("=&") != std::string_view::npos) {
    WBSUB_TRACE(work, "GET/POST method proccess", 3);
    WBSUB_TRACE(work, "Get name and value from CONTENT data", 3);
    return WBSUB_SPLIT_PARAMETERS(area->WBSUB_PARAMETERS, work, body, '&', is_unicode(area), seen);
  }
  return store_isindex(work, area, body, seen);
}

void trace_output_code(WBSUB_WORK_AREA* work, char code) {
  static const struct {
    char code;
    const char* line;
  } kLines[] = {{'2', "WBSUB_INIT: output code = EUC"},   {'3', "WBSUB_INIT: output code = SJIS"},
                {'1', "WBSUB_INIT: output code = C"},     {'6', "WBSUB_INIT: output code = UTF8"},
                {'7', "WBSUB_INIT: output code = UCS2L"}, {'8', "WBSUB_INIT: output code = UCS2B"}};
  for (const auto& entry : kLines) {
    if (entry.code == code) return WBSUB_TRACE(work, entry.line, 3);
  }
  WBSUB_TRACE(work, "WBSUB_INIT: output code = Other", 3);
}

// The end of WBSUB_INIT after the body was parsed.
int32_t finish(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const SeenFlags& seen) {
  if (read_request_cookies(work, area) != 0) return end_error(work);
  if (area->runtime_code_kind != 1 && area->runtime_code_kind != 99) {
    if (seen.not_in_code_sets) fail_with(work, WBSUB_NOT_IN_CODE_SET);
    if (seen.conversion_failed) fail_with(work, WBSUB_ICONV_FAILED);
    const char* local = area->OUT_CODESET.in_local;
    area->output_code = std::strcmp(local, "euc") == 0 ? '2' : std::strcmp(local, "sjis") == 0 ? '3' : '1';
  }
  trace_output_code(work, area->output_code);
  work->WBSUB_RESULT = area->detailed_code;
  return area->detailed_code != 0 ? end_error(work) : end_ok(work);
}

}  // namespace

int64_t content_limit() {
  auto option = platform::os::get_environment("@ZEV_WEB_MAX_CONTENT");
  if (!option || option->empty() || option->size() > 10) return kDefaultContentLimit;
  int64_t value = 0;
  for (char c : *option) {
    if (c < '0' || c > '9') return kDefaultContentLimit;
    value = value * 10 + (c - '0');
  }
  return value > 2147483646 ? kDefaultContentLimit : value;
}

int32_t read_request(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  const Binding& binding = current_binding();
  std::string method = binding.request_method(work).substr(0, sizeof area->request_method - 1);
  std::memset(area->request_method, 0, sizeof area->request_method);
  method.copy(area->request_method, method.size());
  if (method != "POST" && method != "GET") {
    fail_with(work, WBSUB_NOT_POST_GET);
    WBSUB_TRACE(work, "Request method is not POST/GET", 3);
    if (read_request_cookies(work, area) != 0) return end_error(work);
    work->WBSUB_RESULT = WBSUB_NOT_POST_GET;
    return end_ok(work);
  }
  const bool get = method == "GET";
  std::string query;
  int64_t size = 0;
  if (get) {
    query = binding.query_string(work);
    size = static_cast<int64_t>(query.size());
  } else if (int32_t refused = binding.body_size(work, &size); refused != 0) {
    return fail(work, refused);
  }
  // The declared size is checked before anything is allocated for it.
  if (size > content_limit()) return fail(work, WBSUB_CONTENT_TOO_LARGE);
  if (size == 0) {
    work->WBSUB_RESULT = 0;
    WBSUB_TRACE(work, "No Content data", 3);
    if (read_request_cookies(work, area) != 0) return end_error(work);
    return end_ok(work);
  }
  char line[96];
  std::snprintf(line, sizeof line, "Allocating memory for content data and size = %lu", static_cast<unsigned long>(size));
  WBSUB_TRACE(work, line, 99);
  platform::os::Heap* content_heap = nullptr;
  auto* content = static_cast<char*>(WBSUB_ALLOC_PRIVATE(work, &content_heap, size_t(size) + 1));
  if (content == nullptr) {
    work->WBSUB_RESULT = WBSUB_OUT_OF_MEMORY;
    return end_error(work);
  }
  release_request_lists(area);
  WBSUB_TRACE(work, "Getting content data", 99);
  WBSUB_TRACE(work, get ? "Method is GET" : "Method is POST", 3);
  bool read = get ? (query.copy(content, size_t(size)), true) : binding.read_body(work, content, size);
  if (!read) {
    destroy_private_heap(content_heap);
    return fail(work, WBSUB_READ_FAILED);
  }
  std::string_view body = without_final_line_end(std::string_view(content, size_t(size)));
  size_t head = body.size() < 1024 ? body.size() : 1024;
  std::memcpy(area->WBSUB_CONTENT_HEAD, body.data(), head);
  area->WBSUB_CONTENT_HEAD[head] = '\0';
  area->WBSUB_PARAMETERS = keyed_list_create();
  if (area->WBSUB_PARAMETERS == nullptr) {
    destroy_private_heap(content_heap);
    return fail(work, WBSUB_OUT_OF_MEMORY);
  }
  SeenFlags seen;
  bool failed = parse_body(work, area, body, method, &seen) != 0;
  destroy_private_heap(content_heap);
  if (failed) {
    work->WBSUB_RESULT = area->detailed_code;
    return end_error(work);
  }
  return finish(work, area, seen);
}

}  // namespace websub
