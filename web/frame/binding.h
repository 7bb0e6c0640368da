// What differs between the three web libraries: each binding layer defines
// current_binding() once, and the shared frame asks it.
#pragma once

#include <cstdint>
#include <string_view>

#include "web/websub.h"

namespace websub {

struct Binding {
  uint8_t mark;                   // WBSUB_BINDING_*
  const char* tag;                // ID_HEADER, blank-padded to 24
  bool context_required;          // ISAPI, NSAPI: WBSUB_SERVER_CONTEXT must be set; CGI: must be null
  bool has_process_block;         // server forms serve many requests in one process
  bool reads_in_code;             // @ZEV_WEB_IN_CODE is read (ISAPI, CGI)
  bool new_log_needs_exact_one;   // NSAPI: only process code system 1 makes a UTF-16 log
  const char* severity_option;    // trace level option
  const char* logfile_option;     // trace file option
  // Writes bytes to the client of the request; false when the server refused.
  bool (*write_client)(WBSUB_WORK_AREA* work, const char* bytes, uint32_t length);
};

const Binding& current_binding();

}  // namespace websub
