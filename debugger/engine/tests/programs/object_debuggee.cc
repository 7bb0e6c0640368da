// A program that the engine's runtime-request tests debug: linked with
// libruncore.so and libruncorealt.so, it stops on QTR7LKTC once before any
// run unit exists, then once with a run unit holding objects of a test
// class B (whose class list adds a class A), handing the debugger a record
// that says where they are. It ends with 0.
#include <cstdint>
#include <memory>

#include "outside/runcorealt/runcorealt.h"
#include "runtime/core/debugger/debugger_requests.h"
#include "runtime/core/objects/tests/class_images.h"

// The second stop's record: a notice head, then the objects.
struct objects_record {
  uint16_t code;
  uint16_t zero;
  OBJECT_REFERENCE factory;
  OBJECT_REFERENCE instance;
  OBJECT_REFERENCE cell;       // a reference item the debugger may set
};

int main() {
  // Referred to, so that the program loads runcorealt.
  volatile auto alt = &RTALDBGI;
  (void)alt;
  uint16_t first[8] = {DEBUG_NOTICE_RUNTIME_STARTED};
  QTR7LKTC(reinterpret_cast<intptr_t>(first), 0, 0, 0, 0, 0, 0, 0);

  PCB* pcb = QTR1PCBD();
  pcb->state_flags |= PCB_STATE_STARTED;
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_GET);
  if (rcb == nullptr) return 5;
  using namespace object_testing;
  auto a = std::make_unique<ClassImage>(1, ClassShape{"A", 0, 8});
  auto b = std::make_unique<ClassImage>(0, ClassShape{"B", 0, 16, 70, {ListEntry{1}}});
  objects_record record{DEBUG_NOTICE_RUNTIME_STARTED, 0, {}, {}, {}};
  record.factory = make_factory(pcb, *b);
  record.instance = make_instance(record.factory);
  QTR7LKTC(reinterpret_cast<intptr_t>(&record), reinterpret_cast<intptr_t>(pcb), 0, 0, 0, 0, 0, 0);
  return 0;
}
