// A played COBOL web program for one request: the library of the form, the
// server serving the request, the work area, and the calls a program makes
// to read parameters and request facts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "web/tests/web_harness.h"

namespace web_testing {

struct WebProgram {
  WebProgram(Form f, const HttpRequest& request) : form(f), library(f), server(f, request) {
    work.WBSUB_SERVER_CONTEXT = server.context();
  }
  int32_t call(const char* entry) { return library.call(entry, &work); }

  // The value of the `count`-th parameter `name` through `entry`, or
  // nothing when the entry did not find it (a national name is given as
  // its bytes).
  std::optional<std::string> value(const std::string& name, int32_t count = 1,
                                   const char* entry = "WBSUB_GET_VALUE_XX", int32_t length = 0) {
    std::memset(work.WBSUB_SEARCH_DATA, ' ', sizeof work.WBSUB_SEARCH_DATA);
    name.copy(work.WBSUB_SEARCH_DATA, sizeof work.WBSUB_SEARCH_DATA);
    work.WBSUB_SEARCH_LENGTH = length ? length : int32_t(name.size());
    work.WBSUB_SEARCH_COUNT = count;
    last = call(entry);
    if (work.WBSUB_SEARCH_FLAG != '1') return std::nullopt;
    return std::string(work.GET_DATA, size_t(work.WBSUB_GET_LENGTH));
  }
  bool has_value(const std::string& value, const char* entry = "WBSUB_CHECK_VALUE_X") {
    std::memset(work.WBSUB_SEARCH_DATA, ' ', sizeof work.WBSUB_SEARCH_DATA);
    value.copy(work.WBSUB_SEARCH_DATA, sizeof work.WBSUB_SEARCH_DATA);
    work.WBSUB_SEARCH_LENGTH = int32_t(value.size());
    work.WBSUB_SEARCH_COUNT = 1;
    last = call(entry);
    return work.WBSUB_SEARCH_FLAG == '1';
  }
  // One fact of WBSUB_GET_REQUEST_INFO, or nothing when the call failed.
  std::optional<std::string> info(char type) {
    work.REQUEST_INFO_TYPE = type;
    last = call("WBSUB_GET_REQUEST_INFO");
    if (last != 0) return std::nullopt;
    return std::string(work.WBSUB_REQUEST_INFO, size_t(work.WBSUB_REQUEST_INFO_LENGTH));
  }

  Form form;
  WebLibrary library;
  Server server;
  WBSUB_WORK_AREA work{};
  int32_t last = 0;
};

// The Set-Cookie lines of a response, in order.
inline std::vector<std::string> set_cookie_lines(const std::string& written) {
  std::vector<std::string> lines;
  for (size_t at = written.find("Set-Cookie: "); at != std::string::npos; at = written.find("Set-Cookie: ", at + 1)) {
    lines.push_back(written.substr(at, written.find("\r\n", at) - at));
  }
  return lines;
}

inline std::string utf16(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

}  // namespace web_testing
