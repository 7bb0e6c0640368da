// A batch program as compiled code runs it: it enters the runtime with the
// default console, ACCEPTs two lines FROM CONSOLE, DISPLAYs each UPON
// CONSOLE and the second UPON SYSERR, then ACCEPTs once more past the end
// of its input and shows what the item holds.

#include <string>

#include "runtime/core/console/tests/statement_calls.h"
#include "testing/compiled_program.h"

int main() {
  using statement_calls::accept;
  using statement_calls::display;
  testing_support::ProgramImage program("BATCH");
  program.block.attributes |= ENTRY_MAIN_WINDOW_10;
  testing_support::call_program(program, [](testing_support::ProgramContext& context) -> uint64_t {
    PROGRAM_CONTROL_AREA* area = context.area;
    std::string first = accept(area, ACCEPT_FROM_CONSOLE, 5).second;
    std::string second = accept(area, ACCEPT_FROM_CONSOLE, 5).second;
    display(area, DISPLAY_UPON_CONSOLE, {"FIRST=", first});
    display(area, DISPLAY_UPON_CONSOLE, {"SECOND=", second});
    display(area, DISPLAY_UPON_SYSERR, {"TO SYSERR ", second});
    display(area, DISPLAY_UPON_CONSOLE, {"AT END=[", accept(area, ACCEPT_FROM_CONSOLE, 5).second, "]"});
    return 0;
  });
  return 0;
}
