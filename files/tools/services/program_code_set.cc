// The calling program's code set, asked of the runtime core when the
// process has it loaded (a C program or the window program runs without
// it, and then every text is taken as ANSI-compatible).
#include <atomic>

#include "files/tools/services/services.h"
#include "platform/os/libraries/dynamic_library.h"

namespace filetools {
namespace {

std::atomic<CodeSetQuery> query_override{nullptr};

int32_t ask_runtime_core(int32_t selector, bool& answered) {
  answered = false;
  if (CodeSetQuery query = query_override.load()) {
    answered = true;
    return query(selector);
  }
  platform::os::LibraryHandle core = platform::os::loaded_library("runcore");
  if (core == nullptr) return 0;
  auto* query = platform::os::find_entry<CodeSetQuery>(core, "QTRBGRCS");
  int32_t answer = 0;
  if (query != nullptr) {
    answered = true;
    answer = query(selector);
  }
  platform::os::free_library(core);
  return answer;
}

}  // namespace

void set_code_set_query(CodeSetQuery query) { query_override.store(query); }

int32_t QueryProgramCodeSet(int32_t selector) {
  bool answered = false;
  int32_t code = ask_runtime_core(selector, answered);
  if (!answered) return 0;
  if (selector == 0) return (code == 1 || code == 4) ? code : 0;
  switch (code) {
    case 1:
    case 5: return 1;
    case 4:
    case 6: return 4;
    case 8:
    case 9: return 2;
    default: return 0;
  }
}

int32_t ProgramCharacterKind() { return QueryProgramCodeSet(0); }

bool NationalBigEndian() { return QueryProgramCodeSet(16) == 2; }

}  // namespace filetools
