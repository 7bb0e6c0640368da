// A program that the engine's runtime-request tests debug: linked with
// libruncore.so and libruncorealt.so, it stops on QTR7LKTC once before any
// run unit exists, then once with a run unit holding objects of a test
// class B (whose class list adds a class A), handing the debugger a record
// that says where they are. It ends with 0.
//
// Its program area OBJD (below) holds, at the second stop, a
// reference to the instance of B; that instance's part of B holds a count
// of 6 and a reference to an instance of A, whose part of A holds 9. Two
// more references designate instances of classes whose names the runtime
// keeps as they were given: one empty, one of 255 characters.
//
// The record also gives the address of a request entry of its own, which
// passes requests on to QTR7LKLB and damages the answers as its controls
// (beside it in the record) ask: a request answered with a status no
// request has, objects that vanish after a number of requests, a class
// name whose length runs past its field.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "debugger/engine/tests/object_debuggee_record.h"
#include "runtime/core/debugger/debugger_requests.h"
#include "runtime/core/objects/tests/class_images.h"

// The procedure of libruncorealt.so the engine runs for DBQ_PCOB.
extern "C" void RTALDBGI(void* block);
// The program area OBJD: offset 0 of its data the reference to the
// instance of B, offset 8 a null reference, offset 16 a binary count (7),
// offsets 32 and 40 the references to the instances of the classes with
// the empty and the long name.
extern "C" unsigned char objd_cells[];
__asm__(".text\n.balign 16\n\"$OBJD.CODE\":\n.skip 16, 0x90\n.set \"$OBJD.CODE.SZ\", 16\n"
        ".data\n.balign 16\n.globl objd_cells\n\"$OBJD.DATA\":\nobjd_cells:\n.skip 16, 0\n.long 7\n.skip 28, 0\n"
        ".set \"$OBJD.DATA.SZ\", 48\n.set \"$objd.OBJ\", 0\n.text\n");

using debugengine::testing::debuggee_objects;
using debugengine::testing::odd_controls;

namespace {

// Where the part of class `name` lies in the object, as the runtime says.
unsigned char* part_of(const OBJECT_REFERENCE& object, const char* name) {
  DEBUG_REQUEST request{};
  request.code = DEBUG_REQUEST_MEMBER_ADDRESS;
  request.first = object;
  request.name = name;
  request.name_length = 1;
  QTR7LKLB(&request);
  return request.status == DEBUG_STATUS_DONE ? static_cast<unsigned char*>(request.member) : nullptr;
}

// The odd request entry's controls, which the debugger writes.
odd_controls g_odd{0, -1, 0};

}  // namespace

extern "C" int32_t odd_request_entry(DEBUG_REQUEST* request) {
  if (g_odd.vanish_after == 0) {
    request->status = 1;  // the object asked about is no object (any longer)
    return 1;
  }
  if (g_odd.vanish_after > 0) --g_odd.vanish_after;
  const int32_t answer = QTR7LKLB(request);
  if (request->code == g_odd.unknown_status_for) request->status = 77;
  if (g_odd.overlong_names != 0 && request->code == DEBUG_REQUEST_CLASS_NAME && request->status == 0) {
    std::memset(request->class_name, 'M', sizeof request->class_name - 1);
    request->class_name[sizeof request->class_name - 1] = '\0';
    request->class_name_length = 60000;
  }
  return answer;
}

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
  debuggee_objects record{DEBUG_NOTICE_RUNTIME_STARTED, 0, {}, {}, {}, reinterpret_cast<uintptr_t>(&odd_request_entry),
                        reinterpret_cast<uintptr_t>(&g_odd)};
  record.factory = make_factory(pcb, *b);
  record.instance = make_instance(record.factory);
  OBJECT_REFERENCE a_factory = make_factory(pcb, *a);
  const OBJECT_REFERENCE a_instance = make_instance(a_factory);
  unsigned char* b_part = part_of(record.instance, "B");
  unsigned char* a_part = part_of(a_instance, "A");
  if (b_part == nullptr || a_part == nullptr) return 6;
  const int32_t six = 6, nine = 9;
  std::memcpy(b_part, &six, sizeof six);
  std::memcpy(b_part + 8, &a_instance.header, sizeof a_instance.header);
  std::memcpy(a_part, &nine, sizeof nine);
  std::memcpy(objd_cells, &record.instance.header, sizeof record.instance.header);
  auto unnamed = std::make_unique<ClassImage>(2, ClassShape{"", 0, 8});
  auto long_named = std::make_unique<ClassImage>(3, ClassShape{std::string(255, 'L'), 0, 8});
  OBJECT_REFERENCE unnamed_factory = make_factory(pcb, *unnamed);
  OBJECT_REFERENCE long_factory = make_factory(pcb, *long_named);
  const OBJECT_REFERENCE odd[2] = {make_instance(unnamed_factory), make_instance(long_factory)};
  for (int i = 0; i < 2; ++i) std::memcpy(objd_cells + 32 + 8 * i, &odd[i].header, sizeof odd[i].header);
  QTR7LKTC(reinterpret_cast<intptr_t>(&record), reinterpret_cast<intptr_t>(pcb), 0, 0, 0, 0, 0, 0);
  return 0;
}
