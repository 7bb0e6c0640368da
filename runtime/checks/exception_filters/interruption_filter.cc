// The TRACE filter: when a traced process meets an exception nothing
// handles, one interruption line goes into the trace file before the
// exception goes on to the filter that was in force before.

#include "platform/os/processes/process.h"
#include "runtime/checks/exception_filters/filter_chain.h"
#include "runtime/checks/trace/trace_file.h"

namespace runchecks {
namespace {

// Eight upper-case hexadecimal digits into `out`, without the C library.
char* put_hex8(char* out, uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 28; shift >= 0; shift -= 4) *out++ = kDigits[(value >> shift) & 0xF];
  return out;
}

char* put_text(char* out, const char* text) {
  while (*text != '\0') *out++ = *text++;
  return out;
}

}  // namespace

int32_t interruption_filter(uint32_t exception_code) {
  PCB* pcb = QTR1PCBD();
  if (pcb == nullptr || pcb->vector.QTR1GRCB == nullptr) return 0;
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (rcb == nullptr) return 0;
  char line[64];
  char* end = put_text(line, "THE INTERRUPTION WAS OCCURRED.PID=");
  end = put_hex8(end, pcb->process_id);
  end = put_text(end, ",TID=");
  end = put_hex8(end, platform::os::thread_id());
  *end = '\0';
  write_line_in_signal_handler(pcb, line);
  int32_t result = 0;
  QTR7EFLT(pcb, EFLT_CALL_SAVED, reinterpret_cast<intptr_t>(&result), reinterpret_cast<intptr_t>(&pcb->trace_filter_handle),
           exception_code);
  restore_without_freeing(pcb);
  return result;
}

}  // namespace runchecks
