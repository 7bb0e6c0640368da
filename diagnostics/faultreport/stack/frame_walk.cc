#include "diagnostics/faultreport/stack/frame_walk.h"

#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/modules/module_record.h"
#include "diagnostics/faultreport/unwind/call_frame_info.h"

namespace faultreport {
namespace {

// The call-frame row of the instruction's function, when its module has
// one. A return address lies after its call, which may be the last
// instruction of its function: it is looked up one byte back.
bool frame_row(const AttachHandle& handle, uint64_t instruction, bool innermost, CallFrameRow& row) {
  const uint64_t at = innermost ? instruction : instruction - 1;
  for (const ModuleRecord& module : handle.modules) {
    if (module.frames == nullptr || at < module.image_base || at >= module.image_end) continue;
    return module.frames->row_at(at - module.load_bias, row);
  }
  return false;
}

bool read_word(const AttachHandle& handle, uint64_t address, uint64_t& word) {
  return read_process_data(handle, address, &word, sizeof word) == 0;
}

// A frame by its row: the CFA from the stack or frame pointer, the return
// address and the caller's frame pointer from their rules.
bool step_by_row(const AttachHandle& handle, const CallFrameRow& row, FrameState& frame, uint64_t& return_address) {
  const uint64_t base = row.cfa_register == kDwarfRsp ? frame.stack_pointer : frame.frame_pointer;
  const uint64_t cfa = base + static_cast<uint64_t>(row.cfa_offset);
  if (cfa <= frame.stack_pointer) return false;  // the stack only grows down: a damaged frame
  const RegisterRule& ra = row.rules[kDwarfReturnAddress];
  if (ra.kind != RegisterRule::kOffset || !read_word(handle, cfa + static_cast<uint64_t>(ra.value), return_address))
    return false;
  const RegisterRule& rbp = row.rules[kDwarfRbp];
  uint64_t caller_frame = frame.frame_pointer;
  if (rbp.kind == RegisterRule::kOffset && !read_word(handle, cfa + static_cast<uint64_t>(rbp.value), caller_frame))
    return false;
  if (rbp.kind == RegisterRule::kExpression || rbp.kind == RegisterRule::kRegister) return false;
  if (return_address == 0) return false;
  frame = {return_address, cfa, caller_frame};
  return true;
}

}  // namespace

bool step_frame(AttachHandle& handle, FrameState& frame, bool innermost, uint64_t& return_address) {
  CallFrameRow row;
  if (frame.instruction != 0 && frame.stack_pointer != 0 && frame_row(handle, frame.instruction, innermost, row) &&
      (row.cfa_register == kDwarfRsp || row.cfa_register == kDwarfRbp)) {
    if (row.rules[kDwarfReturnAddress].kind == RegisterRule::kUndefined) return false;  // the outermost frame
    return step_by_row(handle, row, frame, return_address);
  }
  uint64_t words[2] = {};  // the saved frame pointer, the return address
  if (frame.frame_pointer == 0 || read_process_data(handle, frame.frame_pointer, words, sizeof words) != 0) return false;
  if (words[0] == 0 || words[0] <= frame.frame_pointer) return false;
  return_address = words[1];
  // Without a known stack pointer the walk stays with the frame pointers.
  frame = {frame.stack_pointer != 0 ? words[1] : 0, frame.stack_pointer != 0 ? frame.frame_pointer + 16 : 0, words[0]};
  return true;
}

}  // namespace faultreport
