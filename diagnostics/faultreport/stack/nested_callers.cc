/*
 * Goes one step from a nested COBOL program to its caller: it finds the address of the program's
 * return item in the frame, reads the return address there and writes that position. The call
 * stack walk repeats the step with `next` until it becomes null or no caller is found.
 */
#include "diagnostics/faultreport/stack/nested_callers.h"

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/debuginfo/debug_modules.h"
#include "diagnostics/faultreport/debuginfo/engine_session.h"
#include "diagnostics/faultreport/debuginfo/item_address.h"
#include "diagnostics/faultreport/stack/failure_position.h"

namespace faultreport {

namespace de = debugengine;

int nested_caller(uint64_t frame, de::prg_node* program, de::prg_node*& next) {
  next = nullptr;
  AttachHandle* handle = current_attachment();
  const DebugModule* module = rpt_dbi_module_of(de::prg_root(program));
  if (handle == nullptr || module == nullptr) return kNoFurtherCaller;
  uint64_t address = 0;
  de::dbi_reader_session& session = engine_session();
  bool found = false;
  // Success of the run and of the lookup are kept apart: a completed run may still find no item,
  // which is no engine error.
  const bool interpreted = session.run([&] {
    const uint8_t* record = rec_own_name_record(program);
    found = record != nullptr && rpt_dbi_item_address(program, *module, record, frame, address) == kItemFound;
  });
  if (!interpreted) {
    // Information that cannot be interpreted: no caller from it.
    if (session.status() != -1) engine_left(session.status());
    return kNoFurtherCaller;
  }
  if (!found) return kNoFurtherCaller;
  uint64_t return_address = 0;
  if (read_process_data(*handle, address, &return_address, sizeof return_address) != 0) return kNoFurtherCaller;
  AddressDescriptor where;
  where.address = return_address;
  if (describe_process_address(*handle, where) != 0 || position_kind(where) != PositionKind::kCobol)
    return kNoFurtherCaller;
  // The same frame is passed on, since nested programs share it.
  next = write_position_cobol(where, false, frame);
  return kCallerWritten;
}

}  // namespace faultreport
