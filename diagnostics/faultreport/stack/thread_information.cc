#include "diagnostics/faultreport/stack/thread_information.h"

#include <vector>

#include "diagnostics/faultreport/attach/attach_handle.h"
#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/snapshot/summary_section.h"
#include "diagnostics/faultreport/stack/call_stack.h"
#include "diagnostics/faultreport/stack/failure_position.h"
#include "diagnostics/faultreport/stack/stack_summary.h"

namespace faultreport {

void write_thread_information(uint32_t failing_thread) {
  AttachHandle* handle = current_attachment();
  if (handle == nullptr) return;
  std::vector<uint32_t> ids;
  for (const ThreadEntry& thread : handle->threads)
    if (thread.id != failing_thread && !thread.exiting) ids.push_back(thread.id);
  if (ids.empty()) return;
  append_report_text("\r\n<<Thread Information>>\r\n");
  const uint32_t sections = report_state().sections_run;
  for (uint32_t id : ids) {
    StackStart start;
    write_thread_head(id, start);
    start.has_position = true;
    start.position.address = start.instruction;
    if (start.instruction != 0) describe_process_address(*handle, start.position);
    debugengine::prg_node* nested = write_position(start.position, start.frame_pointer);
    write_call_stack(start.frame_pointer, start.instruction, start.stack_pointer, nested);
    if (sections & 1) write_stack_summary(start);
    if (sections & 2) write_stack_dump(start);
    append_report_text("\r\n");
  }
}

}  // namespace faultreport
