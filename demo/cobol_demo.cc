// A small program that behaves as compiled COBOL code does towards the
// run-time: it finds the process control block, enters a main program that
// calls a sub-program, uses a process lock through the routine vector,
// DISPLAYs and ACCEPTs, shares an EXTERNAL item with the sub-program, and
// leaves, printing what it sees at each step. The console is the system
// console (standard input and output) unless @ZEV_CONSOLE says COBOL.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// DISPLAY of alphanumeric operands, as compiled code calls it.
void display(PROGRAM_CONTROL_AREA* area, uint8_t target, std::vector<std::string> operands) {
  STATEMENT_DESCRIPTOR descriptor{};
  descriptor.target = target;
  std::memcpy(descriptor.stream_name, "SYSOUT  ", 8);
  std::vector<unsigned char> bytes(sizeof(STATEMENT_OPERANDS) + operands.size() * sizeof(STATEMENT_OPERAND));
  auto* list = reinterpret_cast<STATEMENT_OPERANDS*>(bytes.data());
  list->descriptor = &descriptor;
  list->count = static_cast<int32_t>(operands.size());
  for (size_t i = 0; i < operands.size(); ++i) {
    list->operands[i].address = operands[i].data();
    list->operands[i].length = static_cast<uint32_t>(operands[i].size());
  }
  QTR2DISP(area, list);
}

// ACCEPT ... FROM SYSIN into an item of `size` bytes.
std::string accept_line(PROGRAM_CONTROL_AREA* area, size_t size) {
  STATEMENT_DESCRIPTOR descriptor{};
  descriptor.target = ACCEPT_FROM_SYSIN;
  descriptor.item_flags = ACCEPT_ONE_LINE;
  std::memcpy(descriptor.stream_name, "SYSIN   ", 8);
  std::string item(size, ' ');
  STATEMENT_OPERANDS list{&descriptor, 1, {{item.data(), static_cast<uint32_t>(size)}}};
  QTR2ACCP(area, &list);
  return item.substr(0, item.find_last_not_of(' ') + 1);
}

std::string accept_date(PROGRAM_CONTROL_AREA* area, uint8_t form, size_t size) {
  std::string item(size, ' ');
  DATE_REQUEST request{item.data(), form};
  QTR2DATE(area, &request);
  return item;
}

// The EXTERNAL item GREETING-COUNT (4 bytes) of a program of format level
// 40, whose list holds addresses.
uint32_t* greeting_count(PROGRAM_CONTROL_AREA* area) {
  static const char name[] = "\x0eGREETING-COUNT";
  void* slot = nullptr;
  EXTERNAL_DATA_LIST list{1, {{reinterpret_cast<uintptr_t>(&slot), reinterpret_cast<uintptr_t>(name), 4}}};
  QTR1EXDT(area, &list);
  return static_cast<uint32_t*>(slot);
}

}  // namespace

int main() {
  using testing_support::call_program;
  using testing_support::ProgramContext;
  using testing_support::ProgramImage;

  setenv("@ZEV_CONSOLE", "SYSTEM", 0);
  PCB* pcb = QTR1PCBD();
  show_pcb(pcb);

  ProgramImage hello("HELLO", 40), greet("GREET", 40);
  uint64_t result = call_program(hello, [&](ProgramContext& main_program) -> uint64_t {
    std::printf("entered %s\n", name_of(main_program.area).c_str());
    show_rcb(main_program.area->rcb);
    pcb->vector.QTR1SSYC(pcb, SSYC_LOCK, LOCK_FIRST_ENTRY, nullptr);
    std::printf("process lock %d taken and released\n", LOCK_FIRST_ENTRY);
    pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, LOCK_FIRST_ENTRY, nullptr);
    std::fflush(stdout);
    std::string date = accept_date(main_program.area, DATE_REQUEST_DATE, 6);
    std::string time = accept_date(main_program.area, DATE_REQUEST_TIME, 8);
    display(main_program.area, DISPLAY_UPON_SYSOUT, {"TODAY IS ", date, ", THE TIME ", time});
    display(main_program.area, DISPLAY_UPON_CONSOLE | DISPLAY_NO_ADVANCING, {"WHAT IS YOUR NAME? "});
    std::string visitor = accept_line(main_program.area, 30);
    uint32_t* count = greeting_count(main_program.area);
    uint64_t answer = call_program(greet, [&](ProgramContext& sub) -> uint64_t {
      PROGRAM_CONTROL_AREA* caller = sub.area->frame_block->previous_control_area;
      display(sub.area, DISPLAY_UPON_SYSOUT,
              {"ENTERED ", name_of(sub.area), ", CALLED BY ", name_of(caller), ": HELLO, ",
               visitor.empty() ? std::string("STRANGER") : visitor, "!"});
      *greeting_count(sub.area) += 1;
      return 42;
    });
    display(main_program.area, DISPLAY_UPON_SYSOUT, {"GREETINGS SO FAR (EXTERNAL): ", std::to_string(*count)});
    std::fflush(stdout);
    std::printf("GREET returned %llu to %s\n", static_cast<unsigned long long>(answer),
                name_of(main_program.area).c_str());
    return answer;
  });
  std::printf("HELLO ended its run unit with return code %llu; the thread has %s\n",
              static_cast<unsigned long long>(result),
              pcb->vector.QTR1GRCB(GRCB_QUERY) ? "a run unit still" : "no run unit");
  return 0;
}
