// A small program that behaves as compiled COBOL code does towards the
// run-time: it finds the process control block, enters a main program that
// calls a sub-program, uses a process lock through the routine vector, and
// leaves, printing what it sees at each step.
#include <cstdio>
#include <string>

#include "runtime/core/runcore.h"
#include "testing/compiled_program.h"

namespace {

void show_pcb(const PCB* pcb) {
  std::printf("PCB at %p: eye-catcher \"%s\"\n", static_cast<const void*>(pcb), pcb->eye_catcher);
  std::printf("  operating-system class %u (%s family)\n", pcb->os_version_class,
              pcb->not_nt_family ? "other" : "NT");
  if (pcb->thread_timeout < 0) std::printf("  process locks wait without limit\n");
  else std::printf("  process locks wait %d ms\n", pcb->thread_timeout);
  std::printf("  run units kept in thread slot %u, thread mode %s\n", pcb->tls_index,
              pcb->single_thread ? "single" : "multi");
  int filled = 0;
  auto* slots = reinterpret_cast<void* const*>(&pcb->vector);
  for (int slot = 0; slot < PCB_VECTOR_SLOTS; ++slot) filled += slots[slot] != nullptr;
  std::printf("  routine vector: %d of %d slots filled\n", filled, PCB_VECTOR_SLOTS);
}

void show_rcb(const RCB* rcb) {
  std::printf("RCB at %p: eye-catcher \"%s\", thread %u, %s\n", static_cast<const void*>(rcb), rcb->eye_catcher,
              rcb->thread_id, rcb->flags & RCB_ACTIVE ? "active" : "not active");
}

std::string name_of(const PROGRAM_CONTROL_AREA* area) { return std::string(area->program_name, area->name_length); }

}  // namespace

int main() {
  using testing_support::call_program;
  using testing_support::ProgramContext;
  using testing_support::ProgramImage;

  PCB* pcb = QTR1PCBD();
  show_pcb(pcb);

  ProgramImage hello("HELLO"), greet("GREET");
  uint64_t result = call_program(hello, [&](ProgramContext& main_program) -> uint64_t {
    std::printf("entered %s\n", name_of(main_program.area).c_str());
    show_rcb(main_program.area->rcb);
    pcb->vector.QTR1SSYC(pcb, SSYC_LOCK, LOCK_FIRST_ENTRY, nullptr);
    std::printf("process lock %d taken and released\n", LOCK_FIRST_ENTRY);
    pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, LOCK_FIRST_ENTRY, nullptr);
    uint64_t answer = call_program(greet, [&](ProgramContext& sub) -> uint64_t {
      PROGRAM_CONTROL_AREA* caller = sub.area->frame_block->previous_control_area;
      std::printf("entered %s, called by %s\n", name_of(sub.area).c_str(), name_of(caller).c_str());
      return 42;
    });
    std::printf("GREET returned %llu to %s\n", static_cast<unsigned long long>(answer),
                name_of(main_program.area).c_str());
    return answer;
  });
  std::printf("HELLO ended its run unit with return code %llu; the thread has %s\n",
              static_cast<unsigned long long>(result),
              pcb->vector.QTR1GRCB(GRCB_QUERY) ? "a run unit still" : "no run unit");
  return 0;
}
