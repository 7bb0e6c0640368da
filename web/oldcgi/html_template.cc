// WBSUB_CGI_PUT_HTML: the response from a template file. Each line of
// HTML-FILE is written with its keywords replaced by the registered
// conversion data, after the header unless one was sent. Values go into
// the page as they were registered: a program escapes request data before
// registering it.

#include <cstring>
#include <string>
#include <string_view>

#include "web/oldcgi/cgi_fields.h"
#include "web/oldcgi/conversion_table.h"
#include "web/oldcgi/diagnostics.h"
#include "web/oldcgi/oldcgi.h"
#include "web/oldcgi/program_frame.h"
#include "web/oldcgi/response_header.h"
#include "web/oldcgi/streams.h"
#include "web/oldcgi/template_file.h"
#include "web/oldcgi/template_scan.h"

namespace oldcgi {
namespace {

std::string_view first_30(std::string_view text) { return text.substr(0, 30); }

std::string status_insert(const WBSUB_CGI_WORK_AREA* work) { return std::string(work->CGI_FILE_STATUS, 2); }

// The scan's lines go to the response; its steps to the trace and the
// messages.
class PageLines : public TemplateScanEvents {
 public:
  explicit PageLines(WBSUB_CGI_WORK_AREA* work) : work_(work) {}
  void line(std::string_view text) override { write_response_line(text); }
  void unclosed_marker() override { trace(work_, "CNV NAME-ID NOT SEARCH"); }
  void keyword(std::string_view name) override {
    trace(work_, "CNV NAME LENGTH =>");
    trace(work_, four_digits(static_cast<int64_t>(name.size())));
    trace(work_, "CNV NAME =>");
    trace(work_, first_30(name));
  }
  void not_registered(std::string_view name) override { raise(work_, kKeywordNotRegistered, name.substr(0, 40)); }
  void replaced(std::string_view replacement) override {
    trace(work_, "CNV DATA LENGTH =>");
    trace(work_, four_digits(static_cast<int64_t>(replacement.size())));
    trace(work_, "CNV DATA =>");
    trace(work_, first_30(replacement));
  }

 private:
  WBSUB_CGI_WORK_AREA* work_;
};

void put_line(WBSUB_CGI_WORK_AREA* work, std::string_view record) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  trace(work, "READ HTML-FILE RECORD =>");
  trace(work, first_30(record));
  trace(work, "CNV DATA COUNT  =>");
  trace(work, four_digits(area->CNV_TABLE_LENGTH));
  // An empty line is sent as a line end of its own: two in the response.
  std::string_view line = record.empty() ? std::string_view("\r\n") : record;
  if (area->CNV_TABLE_LENGTH < 1) {
    write_response_line(line);
    return;
  }
  PageLines lines(work);
  scan_template_line(line, ConversionTable{area->CNV_TABLE, area->CNV_TABLE_LENGTH}, lines);
}

int32_t put_html(WBSUB_CGI_WORK_AREA* work, PROGRAM_CONTROL_AREA* control) {
  WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
  area->saved_return_code = 0;
  trace(work, "HTML-FILE I-O START");
  TemplateFile file(control, work);
  file.open();
  if (std::memcmp(work->CGI_FILE_STATUS, "00", 2) != 0) {
    raise(work, kTemplateNotOpened, status_insert(work));
  } else {
    send_header_once(work);
    for (bool end = false; !end;) {
      std::string_view record = file.read();
      if (std::memcmp(work->CGI_FILE_STATUS, "10", 2) < 0) {
        put_line(work, record);
        continue;
      }
      end = true;
      if (std::memcmp(work->CGI_FILE_STATUS, "20", 2) > 0) raise(work, kTemplateNotRead, status_insert(work));
    }
    file.close();
  }
  trace(work, "END");
  return area->saved_return_code;
}

}  // namespace
}  // namespace oldcgi

int32_t WBSUB_CGI_PUT_HTML(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_PUT_HTML");
  return as_program(unit, [&](object_units::UnitContext& program) {
    return enter_request(work, "CGIPUTHTML") ? put_html(work, program.area) : 0;
  });
}
