/*
 * Takes the entry point and program header address from the auxiliary vector, records the entry,
 * and plants through the image's ELF header when that can be read and fits. If this leaves no
 * temporary breakpoint, one goes on the entry itself.
 */
#include "debugger/target/start/program_entry.h"

#include <elf.h>

#include "debugger/target/memory/temporary_breakpoints.h"
#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

namespace {

int32_t fail(int32_t* detail, int32_t code) {
  *detail = code;
  return kTgtSystemCall;
}

}  // namespace

// The ELF header lies before the program headers.
int32_t tgt_plant_program_entry(tgtstate* state, int32_t* detail) {
  const uint64_t entry = debuggee_aux_value(state->process_id, AT_ENTRY);
  const uint64_t headers = debuggee_aux_value(state->process_id, AT_PHDR);
  if (entry == 0) return fail(detail, 20829);
  state->start_point = entry;
  Elf64_Ehdr header{};
  // The header is 64 bytes, so program headers at 0x400040 put the image at 0x400000.
  const uint64_t image = headers - sizeof header;
  if (headers > sizeof header && read_debuggee(state->memory_fd, image, &header, sizeof header) == Transfer::done &&
      header.e_phoff == sizeof header && header.e_entry != 0 && header.e_entry <= entry) {
    // The difference is the load bias: entry 0x555555555060 with e_entry 0x1060 gives
    // 0x555555554000.
    if (tgt_plant_entry(state, entry - header.e_entry, image) != 0) return kTgtNoMemory;
  }
  if (state->temporaries == nullptr && tgt_plant_temporary(state, 0, entry) != 0) return kTgtNoMemory;
  return state->temporaries == nullptr ? fail(detail, 20830) : kTgtOk;
}

}  // namespace dbgtarget
