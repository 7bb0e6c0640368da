// Entering and leaving a method through the runtime's services, in the
// order compiled methods call them.

#include <cstring>

#include "objects/units/method_unit.h"

namespace object_units {
namespace {

enum : int32_t { kFirstMethodEntry = 20, kLaterMethodEntry = 24, kMethodExit = 16 };
enum : int32_t { kUseObject = 0, kUseObjectLocked = 4, kEndUse = 8, kEndUseLocked = 12 };
constexpr uint8_t kRecordFlagClearedAtExit = 0x40;
constexpr uint8_t kClassFlagClearedAtExit = 0x80;

intptr_t word(const void* address) { return reinterpret_cast<intptr_t>(address); }

// The frame offsets of the local object references, for the release list.
const uint32_t* local_offsets() {
  // The table is filled once, on the first call, and lives until the process ends, so a release
  // list can hold the pointer. Entry 2, for instance, is the offset of `locals` plus two reference
  // sizes.
  static const auto offsets = [] {
    struct Table {
      uint32_t at[kMaxLocalReferences];
    } table{};
    for (uint32_t i = 0; i < kMaxLocalReferences; ++i) {
      table.at[i] = static_cast<uint32_t>(offsetof(UnitFrame, locals) + i * sizeof(OBJECT_REFERENCE));
    }
    return table;
  }();
  return offsets.at;
}

// The VALUE template that sets the local references to NULL: {offset,
// repeat count, length, value}, ended by -1.
void clear_locals(PROGRAM_CONTROL_AREA* area, UnitFrame& frame, uint32_t count) {
  if (count == 0) return;
  // Three header words, the value's own words and the end mark. The value words stay zero from the
  // initializer, which makes the NULL reference. A 16-byte reference would give 8 words, with the
  // -1 at index 7.
  int32_t value_template[3 + sizeof(OBJECT_REFERENCE) / 4 + 1] = {};
  value_template[0] = static_cast<int32_t>(offsetof(UnitFrame, locals));
  value_template[1] = static_cast<int32_t>(count);
  value_template[2] = static_cast<int32_t>(sizeof(OBJECT_REFERENCE));
  value_template[3 + sizeof(OBJECT_REFERENCE) / 4] = -1;
  QTR1INIT(word(area), 0, value_template, &frame);
}

void release_locals(PROGRAM_CONTROL_AREA* area, UnitFrame& frame, uint32_t count) {
  if (count == 0) return;
  // The offsets count from the frame's start, so the list names the frame itself as their base;
  // `count` keeps the unused tail of `locals` out of the release.
  REFERENCE_RELEASE_LIST list{1, {{&frame, count, local_offsets(), 1}}};
  QTR1DOBJ(word(area), 8, word(&list), 0, 0, 0, 0, 0);
}

// The method's result, as its invoker asked for it.
uint64_t method_result(const MethodDefinition& definition, const UnitContext& method) {
  METHOD_INVOCATION_BLOCK* block = method.invocation;
  OBJECT_REFERENCE& returning = method.returning();
  if ((block->flags & METHOD_CALL_WANTS_VALUE) == 0) {
    // Nobody takes the object the method made its RETURNING item: its count
    // goes, or the object would outlive every reference to it.
    if (returning.header != nullptr) QTRYCORFC(returning.header, -1, method.area);
    return 0;
  }
  switch (definition.returning) {
    case ReturningKind::kReference:
      block->returned_level = returning.class_index;
      return reinterpret_cast<uintptr_t>(returning.header);
    case ReturningKind::kWord:
      // Going through uint32_t keeps the high half zero: a RETURNING word of -1 leaves as
      // 0x00000000FFFFFFFF, not sign-extended to 64 bits.
      return static_cast<uint32_t>(method.returning_word());
    case ReturningKind::kNothing:
      break;
  }
  // Reached only when a value was asked for and the method has none; `finish_invoke` reads this
  // bit and leaves the receiving item unchanged.
  block->flags |= METHOD_CALL_NO_VALUE;
  return 0;
}

}  // namespace

UnitContext enter_method(ClassUnit& unit, uint32_t index, METHOD_INVOCATION_BLOCK* block, UnitFrame& frame) {
  const MethodDefinition& definition = unit.method(index);
  std::memcpy(frame.cbl.mark, "CBL ", 4);
  unit.stamp_second_block();
  HGCB* work_area = nullptr;
  QTR1GGWA(unit.work_area_key(), 1, &work_area, unit.work_area_size());
  std::memcpy(work_area->eye_catcher, "HGCB", 4);
  auto* base = reinterpret_cast<char*>(work_area);
  auto* area = reinterpret_cast<PROGRAM_CONTROL_AREA*>(base + unit.control_area_offset(index));
  frame.cbl.control_area = area;

  frame.self = OBJECT_REFERENCE{block->header, block->class_index};
  // The service is given the address of `frame.object_data`, so it has to run before the entry
  // list below copies that pointer.
  QTR1LOBJ(0, definition.locks_object ? kUseObjectLocked : kUseObject, &frame.self, &frame.object_data);

  frame.resume_points[0] = kGobackPoint;
  frame.resume_table.points = frame.resume_points;
  frame.resume_table.count = 1;
  frame.resume_table.exception_handlers = &frame.exception_record;
  frame.exception_record.handler_table = unit.handler_table(index);
  frame.work_area_word = work_area;
  frame.entry_list = METHOD_OBJECT_RECORD{
      {&frame.work_area_word, unit.second_block(), frame.object_data, const_cast<uint8_t*>(unit.ccb()), unit.gcb()}};
  // The byte is bound by reference here and set to 4 only after the entry service and the clearing
  // of the locals. Setting it earlier would make a first entry pass 24 instead of 20.
  uint8_t& first_entry = reinterpret_cast<uint8_t&>(base[unit.first_entry_offset(index)]);
  QTR1PLAN(area, first_entry == 0 ? kFirstMethodEntry : kLaterMethodEntry, word(unit.method_block(index)),
           word(&frame.entry_list), word(unit.ccb()), word(&frame.cbl), argument_bytes(definition));
  if (work_area->entry_mode == 0) work_area->entry_mode = 4;
  clear_locals(area, frame, definition.local_references);
  first_entry = 4;

  UnitContext method{};
  method.area = area;
  method.exception_record = &frame.exception_record;
  method.frame = &frame;
  method.work_area = work_area;
  method.working_storage = base + unit.working_storage_offset();
  method.invocation = block;
  return method;
}

// Undoes the entry in reverse: the locals first, then the receiver's use, with the end code that
// pairs with the one used on entry (0 with 8, 4 with 12). The RETURNING reference is not among the
// locals, so `release_locals` leaves its count for `method_result` to hand over or drop. All of
// this must precede the exit service, after which no line here runs.
void leave_method(ClassUnit& unit, uint32_t index, const UnitContext& method) {
  const MethodDefinition& definition = unit.method(index);
  UnitFrame& frame = *method.frame;
  release_locals(method.area, frame, definition.local_references);
  QTR1LOBJ(0, definition.locks_object ? kEndUseLocked : kEndUse, &frame.self, nullptr);
  frame.exception_record.state &= static_cast<uint8_t>(~kRecordFlagClearedAtExit);
  unit.clear_class_flag(kClassFlagClearedAtExit);
  uint64_t result = method_result(definition, method);
  // Low half first: 0x0000000500000007 becomes {7, 5}.
  uint32_t pair[2] = {static_cast<uint32_t>(result), static_cast<uint32_t>(result >> 32)};
  QTR1PLAN(method.area, kMethodExit, word(pair), argument_bytes(definition), 0, 0, 0);
  __builtin_unreachable();  // the exit service returns the method's call
}

}  // namespace object_units
