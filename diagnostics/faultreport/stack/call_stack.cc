#include "diagnostics/faultreport/stack/call_stack.h"

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/stack/failure_position.h"

namespace faultreport {
namespace {

constexpr char kNoStackArea[] = "[Could not reference the stack area.]\r\n";

void write_separator(int number) {
  append_report_text("[%3d]---------------------------------------------------------------------------------\r\n",
                     number);
}

}  // namespace

void write_call_stack(uint64_t frame_pointer) {
  append_report_text("\r\n <Call Stack>\r\n");
  AttachHandle* handle = current_attachment();
  if (frame_pointer == 0 || handle == nullptr) {
    append_report_text(kNoStackArea);
    return;
  }
  int written = 0;
  uint64_t frame = frame_pointer;
  for (;;) {
    if (written == kMaxCallStackEntries) {
      append_report_text(kNoStackArea);
      return;
    }
    uint64_t words[2] = {};  // the saved frame pointer, the return address
    if (read_process_data(*handle, frame, words, sizeof words) != 0) break;
    if (words[0] == 0 || words[0] <= frame) break;
    AddressDescriptor where;
    where.address = words[1];
    if (describe_process_address(*handle, where) != 0 || where.module_name.empty()) {
      append_report_text("[Could not find the calling program.]\r\n");
      return;
    }
    write_separator(++written);
    write_position(where);
    frame = words[0];
  }
  if (written == 0) append_report_text(kNoStackArea);
}

}  // namespace faultreport
