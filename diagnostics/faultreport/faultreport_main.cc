// faultreport: writes an error report about another process (or, without
// a process id, lists the processes) and tells the result.
#include "diagnostics/faultreport/run/main_flow.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "platform/os/processes/command_line.h"

int main() {
  std::u16string line = faultreport::utf16_of(platform::os::process_command_line());
  return faultreport::run_fault_report(line, faultreport::program_steps());
}
