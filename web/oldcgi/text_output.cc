// Text output and commands of the older CGI interface: WBSUB_CGI_PUT_TEXT
// writes one response line (the header first, once per request), and
// WBSUB_CGI_SYSTEM runs a command line and returns its exit status.

#include <cstring>
#include <string>

#include "platform/os/processes/child_process.h"
#include "web/oldcgi/cgi_fields.h"
#include "web/oldcgi/code_set_steps.h"
#include "web/oldcgi/diagnostics.h"
#include "web/oldcgi/oldcgi.h"
#include "web/oldcgi/program_frame.h"
#include "web/oldcgi/response_header.h"
#include "web/oldcgi/streams.h"

namespace oldcgi {
namespace {

constexpr size_t kLine = sizeof WBSUB_CGI_WORK_AREA::CGI_TEXT;
constexpr size_t kCommand = sizeof WBSUB_CGI_WORK_AREA::CGI_COMMAND;

// The line buffer and lengths of WBSUB_CGI_PUT_TEXT: working storage.
struct TextStorage {
  char line[kLine];
  int32_t length;
};

int32_t put_text(WBSUB_CGI_WORK_AREA* work) {
  static TextStorage storage;
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  send_header_once(work);
  trace(work, "DATA&LENGTH SET");
  std::memcpy(storage.line, work->CGI_TEXT, kLine);
  storage.length = work->CGI_TEXT_LENGTH;
  if (storage.length <= 0) {
    trace(work, "LENGTH CHECK");
    if (storage.length < 0) raise(work, kNegativeTextLength);
    storage.length = trimmed_length(work, work->CGI_TEXT, kLine, "CGIPUTTEXT");
    if (storage.length == 0) {
      std::memset(storage.line, ' ', kLine);
      std::memcpy(storage.line, "\r\n", 2);
      storage.length = 2;
    }
  }
  // A length past the field writes the field whole.
  if (storage.length > static_cast<int32_t>(kLine)) storage.length = kLine;
  trace(work, "CALL CGIDISPLAY");
  int32_t written = write_response_line({storage.line, static_cast<size_t>(storage.length)});
  set_module(area, "CGIPUTTEXT");
  if (written != 0) raise(work, kTextNotWritten);
  trace(work, "END");
  return written;
}

int32_t system_command(WBSUB_CGI_WORK_AREA* work) {
  static char command[kCommand + 1];
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  int32_t length = trimmed_length(work, work->CGI_COMMAND, kCommand, "CGISYSTEM");
  std::memset(command, 0, sizeof command);
  if (length > static_cast<int32_t>(kCommand)) length = kCommand;
  if (length > 0) std::memcpy(command, work->CGI_COMMAND, static_cast<size_t>(length));
  trace(work, "SYSTEM-COMMAND");
  trace(work, std::string_view(command, 30));
  trace(work, "SYSTEM-COMMAND-LENGTH");
  trace(work, four_digits(length));
  set_module(area, "Q_XS_CGISYSTEM");
  trace(work, "START");
  int32_t status = CGI_RUN_COMMAND(command);
  area->status.CGI_MODULE_STATUS = static_cast<int16_t>(status);
  trace(work, "END");
  set_module(area, "CGISYSTEM");
  trace(work, "END");
  // The command's result, with tracing on too.
  return status;
}

}  // namespace
}  // namespace oldcgi

int32_t WBSUB_CGI_S001(WBSUB_CGI_WORK_AREA* work) {
  work->CGI_PLATFORM_CODE = '4';
  return 0;
}

int32_t WBSUB_CGI_PUT_TEXT(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_PUT_TEXT");
  return as_program(unit, [&](object_units::UnitContext&) { return enter_request(work, "CGIPUTTEXT") ? put_text(work) : 0; });
}

int32_t WBSUB_CGI_SYSTEM(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_SYSTEM");
  return as_program(unit, [&](object_units::UnitContext&) { return enter_request(work, "CGISYSTEM") ? system_command(work) : -1; });
}

int32_t CGI_RUN_COMMAND(const char* command) {
  // The POSIX shell, with the process's standard streams: what the command
  // writes is part of the response.
  auto status = platform::os::run_with_standard_streams_and_wait("/bin/sh", {"-c", command});
  return status ? *status : -1;
}
