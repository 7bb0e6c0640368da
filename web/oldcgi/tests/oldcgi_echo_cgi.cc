// A CGI program of the older interface, as a web server runs it: the
// request is started with messages on and an HTML header, its facts and
// data are written back as text lines, a command writes a line of its own,
// and the request is ended.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "testing/compiled_program.h"
#include "web/oldcgi/oldcgi.h"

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
  auto work = std::make_unique<WBSUB_CGI_WORK_AREA>();
  std::memset(work.get(), ' ', sizeof *work);
  work->CGI_INTERNAL_POINTER = nullptr;
  work->CGI_CONVERTER = CGI_CONVERTER_BINDING{};
  work->CGI_STATUS = 0;
  work->CGI_MESSAGE_MODE = '1';
  std::memcpy(work->CGI_CONTENT_TYPE, "text/html", 9);
  testing_support::ProgramImage image("ECHOCGI");
  testing_support::call_program(image, [&](testing_support::ProgramContext&) -> uint64_t {
    WBSUB_CGI_INIT(work.get());
    auto* area = static_cast<WBSUB_CGI_INTERNAL_AREA*>(work->CGI_INTERNAL_POINTER);
    if (area == nullptr) return 0;
    char facts[96];
    std::snprintf(facts, sizeof facts, "STATUS=%d SIZE=%d LENGTH=%d", work->CGI_STATUS, int(work->CGI_DATA_SIZE),
                  int(area->CGI_HTML_LENGTH));
    put_text(work.get(), facts);
    size_t length = area->CGI_HTML_LENGTH > 0 ? static_cast<size_t>(area->CGI_HTML_LENGTH) : 0;
    put_text(work.get(), "DATA=" + std::string(area->CGI_HTML_STRING, length < 1000 ? length : 1000));
    std::memset(work->CGI_COMMAND, ' ', sizeof work->CGI_COMMAND);
    std::memcpy(work->CGI_COMMAND, "echo FROM-SHELL", 15);
    WBSUB_CGI_SYSTEM(work.get());
    WBSUB_CGI_FREE(work.get());
    return 0;
  });
  return 0;
}
