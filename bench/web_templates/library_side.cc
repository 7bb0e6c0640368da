// The web library's side: a played COBOL CGI program registers the 50,000
// repeat values and writes the template named by BENCH_TEMPLATE.
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/web_templates/page_data.h"
#include "testing/compiled_program.h"
#include "web/websub.h"

namespace {

// Registers every name and value of the page row by row, then has WBSUB_PUT_HTML write the
// template, all on one static work area between WBSUB_INIT and WBSUB_FREE. Its text fields have
// fixed sizes, so fill pads with blanks, cuts longer text and adds no terminating NUL.
void fill(char* field, size_t size, const std::string& text) {
  std::memset(field, ' ', size);
  text.copy(field, size);
}

}  // namespace

int main() {
  const std::string path = std::getenv("BENCH_TEMPLATE");
  testing_support::ProgramImage image("WEBBENCH");
  int32_t result = -1;
  testing_support::call_program(image, [&](testing_support::ProgramContext&) -> uint64_t {
    static WBSUB_WORK_AREA work{};
    // Leaving here keeps result at -1, so the process ends with status 2.
    if (WBSUB_INIT(&work) != 0) return 1;
    for (int row = 0; row < bench_page::kRows; ++row) {
      for (int c = 0; c < bench_page::kNames; ++c) {
        fill(work.WBSUB_CNV_NAME, sizeof work.WBSUB_CNV_NAME, bench_page::name(c));
        fill(work.WBSUB_CNV_VALUE, sizeof work.WBSUB_CNV_VALUE, bench_page::value(row, c));
        WBSUB_SET_REPEAT_XX(&work);
      }
    }
    fill(work.WBSUB_HTML_FILE, sizeof work.WBSUB_HTML_FILE, path);
    result = WBSUB_PUT_HTML(&work);
    WBSUB_FREE(&work);
    return 0;
  });
  return result == 0 ? 0 : 2;
}
