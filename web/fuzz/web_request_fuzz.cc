// Requests a client sends: a body with its Content-Type, Content-Length
// and Cookie header, read by WBSUB_INIT in a played program, and the
// multipart codec on a buffer of exactly the body's size. The input is
// three lines (Content-Type, Content-Length, Cookie) and then the body; its
// first byte chooses the method and the program's code. Every request ends
// with a code, and nothing is read outside the body (the sanitizer). Each
// request cookie is then read back by name and registered for the
// response: a code each time, and no registered cookie holds a line end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testing/compiled_program.h"
#include "web/fuzz/fuzz_input.h"
#include "web/fuzz/scripted_request.h"
#include "web/request/multipart_body.h"
#include "web/services/keyed_list.h"
#include "web/websub.h"

// The libraries the web library loads by name for a message or a
// conversion and frees after it stay loaded for the whole run: the
// fuzzer's coverage counters of a library must outlive every input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  websub::keep_outside_libraries_loaded();
  return 0;
}

namespace {

void check_call(int32_t result, const WBSUB_WORK_AREA& work) {
  if (result != 0 && result != -1) std::abort();
  if (result == -1 && work.WBSUB_RESULT == 0) std::abort();
}

// The request's cookies read back and registered again, as a program that
// echoes them would.
void echo_cookies(WBSUB_WORK_AREA* work) {
  const WBSUB_KEYED_LIST* cookies = work->WBSUB_WORK_ADDR->WBSUB_REQUEST_COOKIES;
  int echoed = 0;
  for (const WBSUB_KEYED_ENTRY* entry = cookies ? cookies->first : nullptr; entry && echoed < 8;
       entry = entry->next, ++echoed) {
    const size_t length = std::min<size_t>(size_t(entry->key_length), sizeof work->WBSUB_COOKIE_NAME);
    std::memset(work->WBSUB_COOKIE_NAME, ' ', sizeof work->WBSUB_COOKIE_NAME);
    std::memcpy(work->WBSUB_COOKIE_NAME, entry->key, length);
    work->WBSUB_COOKIE_NAME_LENGTH = int32_t(length);
    check_call(WBSUB_GET_COOKIE_XX(work), *work);
    if (work->WBSUB_SEARCH_FLAG != '1') continue;
    work->WBSUB_COOKIE_VALUE_LENGTH = std::max(work->WBSUB_COOKIE_VALUE_LENGTH, 1);
    work->WBSUB_COOKIE_MODE = 0;
    check_call(WBSUB_SET_COOKIE_XX(work), *work);
  }
  const WBSUB_KEYED_LIST* response = work->WBSUB_WORK_ADDR->WBSUB_RESPONSE_COOKIES;
  for (const WBSUB_KEYED_ENTRY* entry = response ? response->first : nullptr; entry; entry = entry->next) {
    if (std::string_view(entry->value, size_t(entry->value_length)).find_first_of("\r\n") != std::string_view::npos) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  websub::ScriptedRequest& request = websub::scripted_request();
  request.variables.clear();
  request.variables["CONTENT_TYPE"] = std::string(websub::next_line(&rest));
  request.variables["CONTENT_LENGTH"] = std::string(websub::next_line(&rest));
  request.variables["HTTP_COOKIE"] = std::string(websub::next_line(&rest));
  const bool get = choice & 1;
  request.variables["REQUEST_METHOD"] = get ? "GET" : "POST";
  if (get) request.variables["QUERY_STRING"] = std::string(rest);
  request.body = std::string(rest);

  // The codec alone, on a copy of exactly the body's bytes.
  std::unique_ptr<char[]> exact(new char[rest.size() + 1]);
  std::copy(rest.begin(), rest.end(), exact.get());
  std::string_view body(exact.get(), rest.size());
  bool multipart = false;
  std::string boundary;
  if (websub::multipart_boundary(request.variables["CONTENT_TYPE"], &multipart, &boundary)) {
    std::vector<websub::MultipartPart> parts;
    int32_t result = websub::split_multipart(body, boundary, &parts);
    if (result != 0 && result != WBSUB_MULTIPART_MALFORMED) std::abort();
    for (const auto& part : parts) {
      // An empty part's data may be a view of no place at all.
      if (!part.data.empty() &&
          (part.data.data() < body.data() || part.data.data() + part.data.size() > body.data() + body.size())) {
        std::abort();
      }
    }
  }

  testing_support::ProgramImage image("WEBFUZZ");
  testing_support::call_program(image, [&](testing_support::ProgramContext& program) -> uint64_t {
    program.area->code_set = (choice & 2) ? CODE_SET_UNICODE : CODE_SET_ANSI;
    WBSUB_WORK_AREA work{};
    int32_t result = WBSUB_INIT(&work);
    check_call(result, work);
    if (result == 0) echo_cookies(&work);
    WBSUB_FREE(&work);
    program.area->code_set = CODE_SET_ANSI;
    return 0;
  });
  return 0;
}
