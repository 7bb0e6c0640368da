// The web library's side of the request benchmark: a played COBOL program
// that reads the request, looks up the fields f0 ... f<N-1> (N from
// BENCH_FIELDS), and writes 10,000 lines.
#include <cstdlib>
#include <cstring>
#include <string>

#include "testing/compiled_program.h"
#include "web/websub.h"

int main() {
  const int fields = std::atoi(std::getenv("BENCH_FIELDS"));
  testing_support::ProgramImage image("WEBBENCH");
  int found = 0;
  testing_support::call_program(image, [&](testing_support::ProgramContext&) -> uint64_t {
    static WBSUB_WORK_AREA work{};
    if (WBSUB_INIT(&work) != 0) return 1;
    for (int i = 0; i < fields; ++i) {
      std::string name = "f" + std::to_string(i);
      std::memcpy(work.WBSUB_SEARCH_DATA, name.data(), name.size());
      work.WBSUB_SEARCH_LENGTH = int32_t(name.size());
      work.WBSUB_SEARCH_COUNT = 1;
      WBSUB_GET_VALUE_XX(&work);
      found += work.WBSUB_SEARCH_FLAG == '1';
    }
    for (int i = 0; i < 10000; ++i) {
      std::string line = "<tr><td>line " + std::to_string(i) + "</td><td>" + std::to_string(found) + "</td></tr>";
      std::memcpy(work.WBSUB_TEXT, line.data(), line.size());
      work.WBSUB_TEXT_LENGTH = int32_t(line.size());
      WBSUB_PUT_TEXT(&work);
    }
    WBSUB_FREE(&work);
    return 0;
  });
  return found == fields ? 0 : 2;
}
