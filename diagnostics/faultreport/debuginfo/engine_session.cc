#include "diagnostics/faultreport/debuginfo/engine_session.h"

#include <cstring>
#include <string>

#include "debugger/engine/debug_info/reader/file_names.h"
#include "debugger/engine/services/internal_error.h"
#include "diagnostics/faultreport/debuginfo/report_notices.h"
#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/report_state.h"

namespace faultreport {
namespace {

namespace de = debugengine;

uint16_t last_internal_error = 0;

// The engine's numbered messages, as the report's notices. Texts come as
// the engine passes them: the file name, and for a unit that cannot be
// read a NUL, the unit's name and the failing program in parentheses.
void engine_message(uint16_t number, uintptr_t value) {
  if (number == de::kInternalErrorMessage) {
    last_internal_error = static_cast<uint16_t>(value);
    return;
  }
  const char* text = reinterpret_cast<const char*>(value);
  switch (number) {
    case de::kUnsupportedVersion: append_file_notice(kMsgDbiFormatInvalid, text); break;
    case de::kCannotClose: append_file_notice(kMsgDbiCloseFailed, text); break;
    case de::kInconsistentUnit: {
      // The program's name in parentheses, when the engine put one behind
      // the unit's; a unit's own name may end in a parenthesis too.
      std::string unit(text + std::strlen(text) + 1);
      if (size_t open = unit.rfind('('); !unit.empty() && unit.back() == ')' && open != std::string::npos) {
        unit.erase(open);
      }
      append_program_notice(text, unit);
      break;
    }
    default: break;  // the report asks nothing and searches by itself
  }
}

}  // namespace

de::dbi_reader_session& engine_session() {
  // Never destroyed: the units read stay valid to the end of the run.
  static de::dbi_reader_session& session = *new de::dbi_reader_session(&engine_message);
  session.enter();
  return session;
}

void engine_left(int16_t status) {
  if (status == -1) fatal_internal_error(last_internal_error);
  report_state().exit_code = -3;
  throw FatalRunEnd{};
}

void release_engine_session() { engine_session().release(); }

}  // namespace faultreport
