// Templates with their data: conversion data ("name=value" lines), then
// after a line "--" repeat data (the same form), then after a second "--"
// the template's bytes, written to a file and put out by WBSUB_PUT_HTML.
// The first byte chooses the program's code, the body's code and whether
// values are escaped. Every output ends with 0 or a code, never past a
// buffer (the sanitizer).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "testing/compiled_program.h"
#include "web/fuzz/fuzz_input.h"
#include "web/fuzz/scripted_request.h"
#include "web/websub.h"
#include "testing/temp_dir.h"

namespace {

void check(int32_t result, const WBSUB_WORK_AREA& work) {
  if (result != 0 && result != -1) std::abort();
  if (result == -1 && work.WBSUB_RESULT == 0) std::abort();
}

// Registers the "name=value" lines up to a line "--".
void register_data(WBSUB_WORK_AREA* work, std::string_view* rest, int32_t (*entry)(WBSUB_WORK_AREA*)) {
  while (!rest->empty()) {
    std::string_view line = websub::next_line(rest);
    if (line == "--") return;
    size_t equals = line.find('=');
    std::string_view name = line.substr(0, equals);
    std::string_view value = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
    std::memset(work->WBSUB_CNV_NAME, ' ', sizeof work->WBSUB_CNV_NAME);
    std::memset(work->WBSUB_CNV_VALUE, ' ', sizeof work->WBSUB_CNV_VALUE);
    name.copy(work->WBSUB_CNV_NAME, sizeof work->WBSUB_CNV_NAME);
    value.copy(work->WBSUB_CNV_VALUE, sizeof work->WBSUB_CNV_VALUE);
    work->WBSUB_CNV_NAME_LENGTH = 0;
    work->WBSUB_CNV_VALUE_LENGTH = 0;
    check(entry(work), *work);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  websub::keep_outside_libraries_loaded();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  static const std::string path = testing_support::temp_path("web_template_fuzz." + std::to_string(getpid()) + ".html");
  websub::ScriptedRequest& request = websub::scripted_request();
  request.variables.clear();
  request.variables["REQUEST_METHOD"] = "GET";
  request.body.clear();
  if (choice & 4) {
    setenv("@ZEV_WEB_OUT_CODE", "UCS2", 1);
  } else {
    unsetenv("@ZEV_WEB_OUT_CODE");
  }
  testing_support::ProgramImage image("WEBFUZZ");
  testing_support::call_program(image, [&](testing_support::ProgramContext& program) -> uint64_t {
    program.area->code_set = (choice & 2) ? CODE_SET_UNICODE : CODE_SET_ANSI;
    WBSUB_WORK_AREA work{};
    if (WBSUB_INIT(&work) == 0) {
      work.WBSUB_CNV_ESCAPE = (choice & 1) ? '1' : '0';
      work.WBSUB_CNV_MODE = char(choice >> 5);
      register_data(&work, &rest, &WBSUB_SET_CNV_XX);
      register_data(&work, &rest, &WBSUB_SET_REPEAT_XX);
      std::ofstream(path, std::ios::binary | std::ios::trunc).write(rest.data(), std::streamsize(rest.size()));
      std::memset(work.WBSUB_HTML_FILE, ' ', sizeof work.WBSUB_HTML_FILE);
      path.copy(work.WBSUB_HTML_FILE, sizeof work.WBSUB_HTML_FILE);
      check(WBSUB_PUT_HTML(&work), work);
      WBSUB_FREE(&work);
    }
    program.area->code_set = CODE_SET_ANSI;
    return 0;
  });
  return 0;
}
