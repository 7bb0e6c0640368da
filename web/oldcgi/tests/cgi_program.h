// The frame of a test CGI program of the older interface, as a web server
// runs it: a work area declared with spaces, an HTML content type and a
// message mode, and a played COBOL program that starts the request, runs
// `body` while an internal area exists, and ends the request.
#pragma once

#include <cstring>
#include <memory>

#include "testing/compiled_program.h"
#include "web/oldcgi/oldcgi.h"

namespace oldcgi_testing {

template <typename Body>
int run_cgi_program(const char* name, char message_mode, Body&& body) {
  auto work = std::make_unique<WBSUB_CGI_WORK_AREA>();
  std::memset(work.get(), ' ', sizeof *work);
  work->CGI_INTERNAL_POINTER = nullptr;
  work->CGI_CONVERTER = CGI_CONVERTER_BINDING{};
  work->CGI_STATUS = 0;
  work->CGI_MESSAGE_MODE = message_mode;
  std::memcpy(work->CGI_CONTENT_TYPE, "text/html", 9);
  testing_support::ProgramImage image(name);
  testing_support::call_program(image, [&](testing_support::ProgramContext&) -> uint64_t {
    WBSUB_CGI_INIT(work.get());
    if (work->CGI_INTERNAL_POINTER == nullptr) return 0;
    body(work.get());
    WBSUB_CGI_FREE(work.get());
    return 0;
  });
  return 0;
}

}  // namespace oldcgi_testing
