// A request of the older CGI interface: WBSUB_CGI_INIT reads the method and
// the request data (the query string, or the body on standard input) into
// an internal area it allocates behind the work area, writes the header
// when messages are on, and chooses the code set; WBSUB_CGI_FREE releases
// the area and unloads the conversion library.

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "objects/units/console_statements.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/processes/environment.h"
#include "runtime/nucleus/intrinsics/intrinsics.h"
#include "web/oldcgi/cgi_fields.h"
#include "web/oldcgi/diagnostics.h"
#include "web/oldcgi/oldcgi.h"
#include "web/oldcgi/program_frame.h"
#include "web/oldcgi/request_texts.h"
#include "web/oldcgi/response_header.h"
#include "web/oldcgi/streams.h"
#include "web/oldcgi/url_codec.h"

namespace oldcgi {
namespace {

constexpr int32_t kQueryField = 2048;
constexpr int32_t kBlock = 512;
constexpr int32_t kMostBody = 9999;
// CONTENT_LENGTH is read whole; a value that fills this field is longer
// than any length taken.
constexpr size_t kLengthField = 32;

struct Request {
  WBSUB_CGI_WORK_AREA* work;
  object_units::UnitContext* program;
  bool messages_on;
  bool tracing;
};

void init_trace(const Request& r, std::string_view text) {
  if (r.tracing) write_trace_line(std::string(" MODULE NAME => ") + std::string(text));
}

std::string status_text(const Request& r) { return four_digits(r.work->CGI_STATUS); }

// An environment variable through DISPLAY UPON ENVIRONMENT-NAME and ACCEPT
// FROM ENVIRONMENT-VALUE (a missing one: spaces and the runtime's message).
void accept_variable(const Request& r, std::string_view name, char* field, uint32_t width) {
  object_units::display_environment_name(*r.program, name);
  object_units::accept_environment_value_reported(*r.program, field, width);
}

// FUNCTION NUMVAL of the field: its integer part, 0 for a blank or invalid
// value (the runtime reports that).
int64_t numeric_value(const Request& r, const char* field, size_t width) {
  int64_t value = 0;
  NumericTextArguments arguments{};
  arguments.text = reinterpret_cast<const uint8_t*>(field);
  arguments.textLength = static_cast<int32_t>(width);
  arguments.decimalPoint = '.';
  arguments.result = reinterpret_cast<uint8_t*>(&value);
  arguments.resultLength = sizeof value;
  arguments.resultDecimalPlaces = 4;
  QTR8NVCB(r.program->area, &arguments);
  return value / 10000;
}

int32_t start_request(Request& r) {
  WBSUB_CGI_WORK_AREA* work = r.work;
  WBSUB_CGI_S001(work);
  bool typed = !all_bytes(work->CGI_CONTENT_TYPE, '\0');
  if (r.messages_on) {
    if (typed) write_header(work);
    init_trace(r, "CGIINIT : START");
  }
  init_trace(r, "CGIINIT : ZERIR-CGI INITIALYZE START");
  move_padded(work->CGI_WORK_ID, "QRVAN85 ZERIR WORK-AREA ");
  work->ZERIR_CGI_NUMBER = 1;
  init_trace(r, "CGIINIT : ZERIR-CGI INITIALYZE END");
  init_trace(r, "CGIINIT : GET REQUEST_METHOD START");

  char method[8];
  accept_variable(r, "REQUEST_METHOD", method, sizeof method);
  bool get = std::string_view(method, 8) == "GET     ";
  if (!get && std::string_view(method, 8) != "POST    ") {
    work->CGI_STATUS = kMethodNotGetOrPost;
    work->CGI_INTERNAL_POINTER = nullptr;  // no later call finds an area
    if (r.messages_on) {
      write_response_line("ERR-NO.3000 : ERROR REQUEST_METHOD => " + std::string(method, 8) + kMethodRefused);
    }
    return 0;
  }
  init_trace(r, "CGIINIT, CGI-STATUS => " + status_text(r) + " : GET REQUEST_METHOD END");
  init_trace(r, "CGIINIT, CGI-STATUS => " + status_text(r) + " : CGI WORK-AREA LENGTH START");

  int32_t limit = kQueryField;
  int64_t body = 0;
  bool too_long = false;
  char length_field[kLengthField];
  if (!get) {
    accept_variable(r, "CONTENT_LENGTH", length_field, sizeof length_field);
    std::string_view shown = without_trailing_spaces(length_field, sizeof length_field);
    init_trace(r, "CGIINIT, CGI-STATUS => " + status_text(r) + " : CGI PARA LENGTH(CONTENT_LENGTH) => " +
                      std::string(shown));
    too_long = shown.size() == sizeof length_field;
    if (!too_long) body = numeric_value(r, length_field, sizeof length_field);
    if (body > kMostBody) too_long = true;
    if (too_long) body = 0;  // taken as no body, and reported once the area is there
    limit = body > 0 ? static_cast<int32_t>((body + kBlock - 1) / kBlock * kBlock) : 0;
  }
  work->CGI_DATA_SIZE = limit;
  int32_t size = limit + static_cast<int32_t>(kCgiInternalFixedSize);
  char size_digits[16];
  std::snprintf(size_digits, sizeof size_digits, "%09d", size);
  init_trace(r, "CGIINIT, CGI-STATUS => " + status_text(r) + " : CGI WORK-AREA SIZE => " + size_digits);

  init_trace(r, "CGIA020, CGI-STATUS => " + status_text(r) + " : START");
  void* allocated = nullptr;
  if (CGI_ALLOCATE_AREA(&size, &allocated) != 0) {
    work->CGI_STATUS = kNoStorage;
    work->CGI_INTERNAL_POINTER = nullptr;
    if (r.messages_on) write_response_line("ERR-NO.4000 : CGI WORK-AREA NOT ALLOCATED. WBSUB_CGI_INIT");
    return 0;
  }
  work->CGI_INTERNAL_POINTER = allocated;
  init_trace(r, "CGIA020, CGI-STATUS => " + status_text(r) + " : END");
  init_trace(r, "CGIINIT,  CGI-STATUS => " + status_text(r) + " : CGI INITIALIZE START");

  auto* area = static_cast<WBSUB_CGI_INTERNAL_AREA*>(allocated);
  std::memset(area, 0, static_cast<size_t>(size));
  std::memcpy(area->area_id, "QRVAN85 CGI WORK-AREA   ", sizeof area->area_id);
  area->platform_code = work->CGI_PLATFORM_CODE;
  set_module(area, "CGIINIT");
  area->object_level = kCgiObjectLevel;
  if (r.messages_on) {
    area->status.messages_on = '1';
    area->CGI_TRACE_MODE = r.tracing ? '2' : '1';
    trace(work, "CGI INITIALIZE START");
  }
  trace(work, "GET QUERY_STRING START");
  if (get) {
    char query[kQueryField];
    accept_variable(r, "QUERY_STRING", query, sizeof query);
    // The runtime's environment values keep at most 2,047 characters: a
    // longer query string must still fill the field, so that the search
    // below says it was cut instead of cutting it silently.
    auto whole = platform::os::get_environment("QUERY_STRING");
    if (whole && whole->size() >= sizeof query) query[sizeof query - 1] = (*whole)[sizeof query - 1];
    std::memcpy(area->CGI_HTML_STRING, query, sizeof query);
    // The data holds no space and no X"00": its end is the first of them.
    area->CGI_HTML_LENGTH = static_cast<int16_t>(query_length(area->CGI_HTML_STRING, kQueryField, [](int32_t at) {
      write_response_line(kQueryTooLong);
      write_response_line(four_digits(at) + kQueryCutAt);
    }));
  } else {
    int32_t n = static_cast<int32_t>(body);
    if (n > 0) CGI_READ_STDIN(area->CGI_HTML_STRING, &n);
    area->CGI_HTML_LENGTH = static_cast<int16_t>(body > 0 ? body : 0);
  }
  trace(work, "GET QUERY_STRING END");
  work->CGI_CONVERTER = CGI_CONVERTER_BINDING{};
  WBSUB_CGI_A012(work);
  set_module(area, "CGIINIT");
  fill_spaces(area->CGI_MESSAGE_INSERT);
  if (r.messages_on && typed) area->CGI_HEADER_SENT = '1';
  if (too_long) raise(work, kContentTooLong, without_trailing_spaces(length_field, sizeof length_field));
  trace(work, "END");
  return 0;
}

}  // namespace
}  // namespace oldcgi

int32_t WBSUB_CGI_INIT(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_INIT");
  return as_program(unit, [&](object_units::UnitContext& program) {
    Request request{work, &program, work->CGI_MESSAGE_MODE != '\0', work->CGI_MESSAGE_MODE == '2'};
    return start_request(request);
  });
}

int32_t WBSUB_CGI_FREE(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_FREE");
  return as_program(unit, [&](object_units::UnitContext&) {
    bool tracing = work->CGI_MESSAGE_MODE == '2';
    if (tracing) {
      write_trace_line(" MODULE NAME => CGIFREE : START");
      write_trace_line(" MODULE NAME => CGIA021 : START");
    }
    CGI_RELEASE_AREA(&work->CGI_INTERNAL_POINTER, &work->CGI_CONVERTER);
    // The work area names no area any more: a second FREE releases nothing.
    work->CGI_INTERNAL_POINTER = nullptr;
    if (tracing) {
      write_trace_line(" MODULE NAME => CGIA021 : END");
      write_trace_line(" MODULE NAME => CGIFREE : END");
    }
    return 0;
  });
}

int32_t CGI_ALLOCATE_AREA(const int32_t* size, void* field) {
  void* storage = *size > 0 ? std::malloc(static_cast<size_t>(*size)) : nullptr;
  if (storage == nullptr) return oldcgi::kNoStorage;
  std::memcpy(field, &storage, sizeof storage);
  return 0;
}

int32_t CGI_RELEASE_AREA(void* pointer_field, CGI_CONVERTER_BINDING* converter) {
  void* storage = nullptr;
  std::memcpy(&storage, pointer_field, sizeof storage);
  std::free(storage);
  if (converter->module != nullptr) platform::os::free_library(converter->module);
  converter->module = nullptr;
  return 0;
}
