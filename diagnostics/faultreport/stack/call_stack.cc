#include "diagnostics/faultreport/stack/call_stack.h"

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/stack/failure_position.h"
#include "diagnostics/faultreport/stack/frame_walk.h"
#include "diagnostics/faultreport/stack/nested_callers.h"

namespace faultreport {
namespace {

constexpr char kNoStackArea[] = "[Could not reference the stack area.]\r\n";

void write_separator(int number) {
  append_report_text("[%3d]---------------------------------------------------------------------------------\r\n",
                     number);
}

}  // namespace

void write_call_stack(uint64_t frame_pointer, uint64_t instruction, uint64_t stack_pointer,
                      debugengine::prg_node* nested) {
  append_report_text("\r\n <Call Stack>\r\n");
  AttachHandle* handle = current_attachment();
  // Without a frame pointer only the call-frame information can go on.
  if ((frame_pointer == 0 && stack_pointer == 0) || handle == nullptr) {
    append_report_text(kNoStackArea);
    return;
  }
  int written = 0;  // separators, which number the entries
  int entries = 0;  // entries that stand below their separator
  // The callers of a nested program, in frame `frame`; false when the walk
  // reached its bound (its notice is written).
  auto nested_chain = [&](debugengine::prg_node* program, uint64_t frame) {
    while (program != nullptr) {
      if (written == kMaxCallStackEntries) {
        append_report_text(kNoStackArea);
        return false;
      }
      // The separator stands even when the caller is not found.
      write_separator(++written);
      debugengine::prg_node* next = nullptr;
      if (nested_caller(frame, program, next) != kCallerWritten) break;
      ++entries;
      program = next;
    }
    return true;
  };
  if (!nested_chain(nested, frame_pointer)) return;
  FrameState frame{instruction, stack_pointer, frame_pointer};
  for (bool innermost = true;; innermost = false) {
    if (written == kMaxCallStackEntries) {
      append_report_text(kNoStackArea);
      return;
    }
    uint64_t return_address = 0;
    if (!step_frame(*handle, frame, innermost, return_address)) break;
    AddressDescriptor where;
    where.address = return_address;
    if (describe_process_address(*handle, where) != 0 || where.module_name.empty()) {
      append_report_text("[Could not find the calling program.]\r\n");
      return;
    }
    write_separator(++written);
    ++entries;
    if (!nested_chain(write_position(where, frame.frame_pointer), frame.frame_pointer)) return;
  }
  if (entries == 0) append_report_text(kNoStackArea);
}

}  // namespace faultreport
