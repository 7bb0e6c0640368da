/*
 * Carries out a unit's statements on object references by filling request blocks and passing them
 * to runtime services. An INVOKE runs `bind_invoke`, then the call itself in the header's
 * template, then `finish_invoke`, which stores the result and runs `exception_test`. The unit's
 * exception record links the steps: its pending bit stops a binding, leads to the choice of a
 * declarative, and is cleared by `end_declarative`. Wherever an item or the record gives up an
 * object, its new content is in place before the old count is released.
 */
#include "objects/units/unit_statements.h"

#include <cstdlib>
#include <cstring>

namespace object_units {
namespace {

enum : int32_t { kRaise = 8, kHandleHere = 16 };
enum : int32_t { kFactoryObject = 0 };
enum : int32_t { kConformanceOfReturned = 12 };
enum : int32_t { kUsingLength = 0 };
constexpr uint16_t kStatusNoValue = 0x80;  // the descriptor's third status byte

intptr_t word(const void* address) { return reinterpret_cast<intptr_t>(address); }

bool exception_pending(const UnitState& unit) {
  return (unit.exception_record->state & EXCEPTION_OBJECT_PENDING) != 0;
}

}  // namespace

int32_t compare_references(const OBJECT_REFERENCE* first, const OBJECT_REFERENCE* second) {
  bool first_null = is_null(*first), second_null = is_null(*second);
  // Settling NULL first keeps the next line from reading through a null header. A null header and
  // a kept header with storage word 0 compare equal; a NULL against a live object gives 128.
  if (first_null || second_null) return first_null && second_null ? 0 : 128;
  return first->header->data == second->header->data ? 0 : 128;
}

void set_reference(const UnitState& unit, OBJECT_REFERENCE& target, const OBJECT_REFERENCE& source) {
  // The new object is counted before the old one is released: SET of an
  // item to itself (or to an uncounted copy of it) must not delete the
  // object it keeps.
  OBJECT_HEADER* old = target.header;
  QTRYCORFC(source.header, 1, unit.area);
  target.header = source.header;
  target.class_index = source.class_index;
  QTRYCORFC(old, -1, unit.area);
}

void set_null(const UnitState& unit, OBJECT_REFERENCE& target) {
  OBJECT_HEADER* old = target.header;
  // The item is NULL before the count goes, so if the release deletes the object, the item no
  // longer points to it.
  target = OBJECT_REFERENCE{nullptr, 0};
  QTRYCORFC(old, -1, unit.area);
}

void raise(const UnitState& unit, const OBJECT_REFERENCE& exception) {
  RAISE_REQUEST request{{}, 0, 0, &exception};
  QTR1EXCP(word(unit.area), kRaise, word(&request), 0, 0, 0, 0, 0);
}

uint32_t exception_test(const UnitState& unit) {
  if (!exception_pending(unit)) return 0;
  EXCEPTION_HANDLER_RECORD* record = unit.exception_record;
  // The service gets the address of the record pointer, and its choice is read from
  // `record->handler`. With a load base of 0, a handler value of 2 returns declarative 2.
  QTR1EXCP(word(unit.area), kHandleHere, word(&record), 0, 0, 0, 0, 0);
  // The declaratives' code offsets are their numbers, on a code base of 0.
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record->handler) - unit.area->load_base);
}

OBJECT_REFERENCE& factory_object(const UnitState& unit, OBJECT_REFERENCE& item, ClassFactoryEntry factory) {
  if (!is_null(item)) return item;
  // A NULL item may still hold a header whose storage word is 0; `set_null` gives up that count
  // before the item is filled again.
  set_null(unit, item);
  void* list[2] = {factory(), &item};
  QTR1IOBJ(word(unit.area), kFactoryObject, word(list), 0, 0, 0, 0, 0);
  item.class_index = 0;
  return item;
}

ArgumentLengths::ArgumentLengths(std::initializer_list<uint32_t> lengths) {
  if (lengths.size() > kMaxItems) std::abort();  // a unit's fault: no INVOKE passes more
  auto count = static_cast<uint32_t>(lengths.size());
  std::memcpy(table_.data() + ARGUMENT_TABLE_COUNT, &count, sizeof count);
  uint8_t* entry = table_.data() + ARGUMENT_TABLE_ENTRIES;
  for (uint32_t length : lengths) {
    // Each entry starts with its own size, 16, and carries the item's length further in. Lengths
    // {4, 20} give a count of 2 and entries 16 bytes apart holding 4 and 20.
    auto entry_bytes = static_cast<uint16_t>(kEntryBytes);
    std::memcpy(entry, &entry_bytes, sizeof entry_bytes);
    std::memcpy(entry + ARGUMENT_ENTRY_LENGTH, &length, sizeof length);
    entry += kEntryBytes;
  }
  description_.returning_fixed = 0;
  description_.table = table_.data();
}

uint32_t any_length(const UnitContext& method, uint32_t parameter) {
  uint32_t length = 0;
  ANY_LENGTH_REQUEST request{&length, method.invocation->argument_descriptor, parameter, nullptr};
  QTR2ANYL(method.area, kUsingLength, &request);
  return length;
}

// A plain copy that adds no count, so it relies on the count the record holds, which
// `end_declarative` releases.
OBJECT_REFERENCE pending_exception(const UnitState& unit) {
  return OBJECT_REFERENCE{unit.exception_record->exception, unit.exception_record->class_index};
}

void end_declarative(const UnitState& unit) {
  EXCEPTION_HANDLER_RECORD* record = unit.exception_record;
  OBJECT_HEADER* held = record->exception;
  record->state = 0;
  record->exception = nullptr;
  record->class_index = 0;
  record->handler = nullptr;
  QTRYCORFC(held, -1, unit.area);
}

void raise_again(const UnitState& unit, const CONFORMANCE_DESCRIPTOR& declared_class) {
  OBJECT_REFERENCE exception = pending_exception(unit);
  CONFORMANCE_REQUEST request{&exception, &exception.class_index, &declared_class};
  QTR2CFMA(word(unit.area), kConformanceOfReturned, word(&request), 0, 0, 0, 0, 0);
  // Raised while the record still holds its count; ending the declarative first could delete the
  // object before it is passed on.
  raise(unit, exception);
  end_declarative(unit);
}

bool bind_invoke(const UnitState& unit, const OBJECT_REFERENCE& receiver, MethodChoice method,
                 const Receiving& receiving, PreparedInvoke& prepared, const ArgumentLengths* lengths) {
  BIND_REQUEST& descriptor = prepared.descriptor;
  descriptor.by_name = method.by_name ? BIND_BY_NAME : 0;
  descriptor.name_attributes = method.from_item ? BIND_NAME_FROM_ITEM : 0;
  descriptor.name = method.name.data();
  descriptor.name_length = static_cast<uint32_t>(method.name.size());
  descriptor.header = receiver.header;
  descriptor.class_index = receiver.class_index;
  descriptor.method_index = method.index;
  QTR2BIND(word(unit.area), 0, word(&descriptor), 0, 0, 0, 0, 0);
  // Covers an exception that is already pending as well as a binding that found no code.
  // `invoke_with` then skips both the call and `exception_test`, so `declarative` is 0 even with
  // an exception pending, and `called` is what tells the caller.
  if (exception_pending(unit) || descriptor.code == nullptr) return false;
  // The method sees its receiver at the level of the class that implements
  // it: its own part of the object's data.
  prepared.block = METHOD_INVOCATION_BLOCK{static_cast<uint8_t>(receiving.wanted() ? METHOD_CALL_WANTS_VALUE : 0),
                                           {},
                                           receiver.header,
                                           descriptor.class_index,
                                           0,
                                           lengths != nullptr ? lengths->description() : nullptr};
  return true;
}

InvokeOutcome finish_invoke(const UnitState& unit, PreparedInvoke& prepared, const Receiving& receiving,
                            intptr_t result) {
  InvokeOutcome outcome{true, true, 0};
  if (prepared.block.flags & METHOD_CALL_NO_VALUE) {
    prepared.descriptor.compiled |= kStatusNoValue;
    outcome.delivered = false;
    // The receiving item keeps its old content and `exception_test` is not run. With nothing
    // wanted, `method_result` never sets the flag, so `delivered` stays true for such a method.
    if (receiving.wanted()) return outcome;
  }
  if (receiving.word != nullptr) {
    *receiving.word = static_cast<int32_t>(result);
  } else if (receiving.flag != nullptr) {
    *receiving.flag = static_cast<char>(result);
  } else if (receiving.reference != nullptr) {
    OBJECT_REFERENCE returned{reinterpret_cast<OBJECT_HEADER*>(result), prepared.block.returned_level};
    if (receiving.declared_class != nullptr) {
      // Checked before the item is touched. The request points at the local copy, so a level
      // changed by the check is the one stored.
      CONFORMANCE_REQUEST request{&returned, &returned.class_index, receiving.declared_class};
      QTR2CFMA(word(unit.area), kConformanceOfReturned, word(&request), 0, 0, 0, 0, 0);
    }
    // The method delivered the reference counted: it is stored as it is.
    OBJECT_HEADER* old = receiving.reference->header;
    *receiving.reference = returned;
    QTRYCORFC(old, -1, unit.area);
  }
  outcome.declarative = exception_test(unit);
  return outcome;
}

}  // namespace object_units
