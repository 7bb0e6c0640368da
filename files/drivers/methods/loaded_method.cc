/*
 * Wraps the calls into a loaded access method and supplies small helpers for its change requests
 * and error texts. enter_loaded_method finds the caller's control blocks, obtains the work area
 * and hands the request to method.serve, turning a missing PCB or an exception into -1. The
 * helpers keep no state of their own and work on the block or buffer passed in.
 */
#include "files/drivers/methods/loaded_method.h"

#include <cstring>

#include "files/drivers/methods/access_caller.h"
#include "files/drivers/methods/method_reports.h"

namespace access_methods {

using namespace fatal_codes;

int32_t enter_loaded_method(const LoadedMethod& method, void* first, intptr_t request, intptr_t third, intptr_t fourth,
                            intptr_t fifth, intptr_t sixth) {
  auto code = static_cast<int32_t>(request);
  auto [pcb, rcb] = access_caller(first, sixth);
  if (pcb == nullptr) return -1;
  try {
    // Taken before work_area is called, so that ending a client does not first make the area it is
    // about to release.
    if (code == AM_END_CLIENT) return method.release(pcb);
    int32_t locked = 0;
    uint32_t lock_error = 0;
    void* vwa = method.work_area(pcb, rcb, &locked, &lock_error);
    if (vwa == nullptr) {
      // A lock not taken (or not given back) while the work area was made
      // is answered as request 4 answers it.
      if (code == AM_ALLOCATE_FWA) {
        if (void** where = reinterpret_cast<void**>(third)) *where = nullptr;
        if (locked != 0) mark_lock_failure(method.texts, reinterpret_cast<FileControlBlock*>(fifth), locked, lock_error);
      }
      return locked != 0 ? locked : -1;
    }
    return method.serve(pcb, rcb, vwa, code, third, fourth, fifth);
  } catch (...) {
    return -1;
  }
}

void refuse_acb_change(PCB* pcb, ACB* acb) {
  // The null test lets a missing ACB fall to the general report instead of being read.
  if (acb != nullptr && acb->change_kind == 0x80) reportFatalBlockStatus(kChangeRefused, pcb, acb);
  reportFatalBlockError(kUnservedChange, pcb, acb);
}

int32_t apply_rpl_option_change(PCB* pcb, RPL* rpl) {
  switch (rpl->change_code) {
    case 0x80:
      // The current copies follow the option words the driver changed.
      rpl->current_options_1 = rpl->options_1;
      rpl->current_options_2 = rpl->options_2;
      return 0;
    case 0x02: case 0x04: case 0x08: case 0x10: case 0x20: case 0x40:
      return 0;
    default:
      // This branch returns no value and relies on the report not coming back.
      reportFatalBlockError(kUnservedChange, pcb, rpl->acb);
  }
}

bool in_error_text_table(intptr_t code) {
  // The gaps are 69, 99 and 135 to 155; negative codes are refused too.
  return (code >= 0 && code <= 68) || (code >= 70 && code <= 98) || (code >= 100 && code <= 134) ||
         (code >= 156 && code <= 166);
}

void put_code_text(char* text, std::string_view label, uint8_t value) {
  // The label is copied without a terminator and the digits follow directly: "FDBK=" with 0x14
  // gives "FDBK=14".
  std::memcpy(text, label.data(), label.size());
  writeHex(1, &value, text + label.size());
}

}  // namespace access_methods
