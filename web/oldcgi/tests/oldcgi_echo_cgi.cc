// A CGI program of the older interface, as a web server runs it: the
// request is started with messages on and an HTML header, its facts and
// data are written back as text lines, a command writes a line of its own,
// and the request is ended.
#include <cstdio>
#include <cstring>
#include <string>

#include "web/oldcgi/oldcgi.h"
#include "web/oldcgi/tests/cgi_program.h"

namespace {

void put_text(WBSUB_CGI_WORK_AREA* work, const std::string& text) {
  std::memset(work->CGI_TEXT, ' ', sizeof work->CGI_TEXT);
  size_t n = text.size() < sizeof work->CGI_TEXT ? text.size() : sizeof work->CGI_TEXT;
  std::memcpy(work->CGI_TEXT, text.data(), n);
  work->CGI_TEXT_LENGTH = static_cast<int32_t>(n);
  WBSUB_CGI_PUT_TEXT(work);
}

}  // namespace

int main() {
  return oldcgi_testing::run_cgi_program("ECHOCGI", '1', [](WBSUB_CGI_WORK_AREA* work) {
    auto* area = static_cast<WBSUB_CGI_INTERNAL_AREA*>(work->CGI_INTERNAL_POINTER);
    char facts[96];
    std::snprintf(facts, sizeof facts, "STATUS=%d SIZE=%d LENGTH=%d", work->CGI_STATUS, int(work->CGI_DATA_SIZE),
                  int(area->CGI_HTML_LENGTH));
    put_text(work, facts);
    size_t length = area->CGI_HTML_LENGTH > 0 ? static_cast<size_t>(area->CGI_HTML_LENGTH) : 0;
    put_text(work, "DATA=" + std::string(area->CGI_HTML_STRING, length < 1000 ? length : 1000));
    std::memset(work->CGI_COMMAND, ' ', sizeof work->CGI_COMMAND);
    std::memcpy(work->CGI_COMMAND, "echo FROM-SHELL", 15);
    WBSUB_CGI_SYSTEM(work);
  });
}
