// What differs between the three web libraries: each binding layer defines
// current_binding() once, and the shared frame asks it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "web/websub.h"

namespace websub {

// The names the shared code gives get_variable for the values every form
// reads (CGI and ISAPI: server variables; NSAPI: the stand-in's source codes).
struct VariableNames {
  const char* content_type;
  const char* cookie;
  const char* auth_user;
  const char* auth_password;
  const char* remote_addr;
  const char* auth_type;
};

struct Binding {
  uint8_t mark;                   // WBSUB_BINDING_*
  const char* tag;                // ID_HEADER, blank-padded to 24
  bool context_required;          // ISAPI, NSAPI: WBSUB_SERVER_CONTEXT must be set; CGI: must be null
  bool has_process_block;         // server forms serve many requests in one process
  bool new_log_needs_exact_one;   // NSAPI: only process code system 1 makes a UTF-16 log
  const char* severity_option;    // trace level option
  const char* logfile_option;     // trace file option
  // Writes bytes to the client of the request; false when the server refused
  // or took nothing. A buffering form may keep the bytes until flush_client.
  bool (*write_client)(WBSUB_WORK_AREA* work, const char* bytes, uint32_t length);
  // Writes what write_client kept back; false when the client refused.
  bool (*flush_client)(WBSUB_WORK_AREA* work);
  // One server variable, whole: 0, WBSUB_ENV_ABSENT (absent or empty) or
  // WBSUB_ENV_FAILED.
  int32_t (*get_variable)(WBSUB_WORK_AREA* work, const char* name, std::string* value);
  // The request method as the server gives it (may be empty).
  std::string (*request_method)(WBSUB_WORK_AREA* work);
  // The query string of the request (empty when none).
  std::string (*query_string)(WBSUB_WORK_AREA* work);
  // The declared size of a body: 0, or WBSUB_CONTENT_TOO_LARGE when it is
  // above 2,147,483,646 (the limit of the run is the caller's).
  int32_t (*body_size)(WBSUB_WORK_AREA* work, int64_t* size);
  // Reads exactly `size` bytes of the body: false when the server failed,
  // the body ended early or the read time ran out.
  bool (*read_body)(WBSUB_WORK_AREA* work, char* buffer, int64_t size);
  // A fact of WBSUB_GET_REQUEST_INFO that the form itself knows (every type
  // but "5", "9" and the query of X'00' and "1"): 0, WBSUB_ENV_ABSENT or
  // WBSUB_ENV_FAILED.
  int32_t (*request_fact)(WBSUB_WORK_AREA* work, char type, std::string* value);
  VariableNames names;
  // NSAPI: one request header by its name in small letters (0,
  // WBSUB_ENV_ABSENT or WBSUB_ENV_FAILED). Null for the forms that read
  // headers as server variables through the fixed name table.
  int32_t (*request_header)(WBSUB_WORK_AREA* work, const char* name, std::string* value) = nullptr;
};

const Binding& current_binding();

}  // namespace websub
