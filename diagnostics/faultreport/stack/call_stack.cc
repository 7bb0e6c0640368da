#include "diagnostics/faultreport/stack/call_stack.h"

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/stack/failure_position.h"
#include "diagnostics/faultreport/stack/frame_walk.h"

namespace faultreport {
namespace {

constexpr char kNoStackArea[] = "[Could not reference the stack area.]\r\n";

void write_separator(int number) {
  append_report_text("[%3d]---------------------------------------------------------------------------------\r\n",
                     number);
}

}  // namespace

void write_call_stack(uint64_t frame_pointer, uint64_t instruction, uint64_t stack_pointer) {
  append_report_text("\r\n <Call Stack>\r\n");
  AttachHandle* handle = current_attachment();
  // Without a frame pointer only the call-frame information can go on.
  if ((frame_pointer == 0 && stack_pointer == 0) || handle == nullptr) {
    append_report_text(kNoStackArea);
    return;
  }
  int written = 0;
  FrameState frame{instruction, stack_pointer, frame_pointer};
  for (;;) {
    if (written == kMaxCallStackEntries) {
      append_report_text(kNoStackArea);
      return;
    }
    uint64_t return_address = 0;
    if (!step_frame(*handle, frame, written == 0, return_address)) break;
    AddressDescriptor where;
    where.address = return_address;
    if (describe_process_address(*handle, where) != 0 || where.module_name.empty()) {
      append_report_text("[Could not find the calling program.]\r\n");
      return;
    }
    write_separator(++written);
    write_position(where);
  }
  if (written == 0) append_report_text(kNoStackArea);
}

}  // namespace faultreport
