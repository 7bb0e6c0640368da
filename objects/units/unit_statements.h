// The statements of compiled units on object references, each with the
// runtime calls in the order compiled code makes them: INVOKE, SET, RAISE,
// the exception test after a CALL or an INVOKE, a class's factory object
// kept per run unit, and the comparison of object references.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "objects/units/unit_frame.h"
#include "runtime/core/objects/object_blocks.h"

namespace object_units {

// NULL: no object, or an object whose storage word is 0 (its class was
// removed, or it was deleted and its header kept). Only the header's
// storage word is read, never the storage it named.
inline bool is_null(const OBJECT_REFERENCE& reference) {
  return reference.header == nullptr || reference.header->data == nullptr;
}
// The comparison of two references: 0 when both are NULL or their objects
// have the same storage word, 128 otherwise.
int32_t compare_references(const OBJECT_REFERENCE* first, const OBJECT_REFERENCE* second);

// SET target TO source: the new object is counted, the old one released,
// both words copied. SET target TO NULL releases and clears.
void set_reference(const UnitState& unit, OBJECT_REFERENCE& target, const OBJECT_REFERENCE& source);
void set_null(const UnitState& unit, OBJECT_REFERENCE& target);

// RAISE: the object becomes the pending exception of the unit's invoker.
void raise(const UnitState& unit, const OBJECT_REFERENCE& exception);

// The exception test after a CALL or an INVOKE: with an exception pending
// in the unit's record, the runtime chooses the unit's declarative for it
// (its number is returned, for the unit to run) or reports the unhandled
// exception and ends the run unit. 0: nothing pending.
uint32_t exception_test(const UnitState& unit);

// A class's factory object as a unit's receiver: kept in an object
// reference item of the unit's work area, obtained (QTR1IOBJ code 0) while
// the item is NULL, reused afterwards.
OBJECT_REFERENCE& factory_object(const UnitState& unit, OBJECT_REFERENCE& item, ClassFactoryEntry factory);

// The method an INVOKE names: a literal with its index in the method table
// of the receiver's declared class, or a name known only at run time.
struct MethodChoice {
  std::string_view name;
  uint32_t index = 0;
  bool by_name = false;
  bool from_item = false;               // the name is a data item: trailing blanks are not part of it
};
inline MethodChoice method_at(std::string_view name, uint32_t index) { return {name, index, false, false}; }
inline MethodChoice method_named(std::string_view name, bool from_item = false) {
  return {name, 0, true, from_item};
}

// The RETURNING item of an INVOKE: none, an object reference item (checked
// against its declared class when it has one: the descriptor's name is an
// offset in the unit's CCB name pool), a 4-byte item or a one-byte flag.
struct Receiving {
  OBJECT_REFERENCE* reference = nullptr;
  const CONFORMANCE_DESCRIPTOR* declared_class = nullptr;
  int32_t* word = nullptr;
  char* flag = nullptr;                 // a one-byte item: the result's low byte
  bool wanted() const { return reference != nullptr || word != nullptr || flag != nullptr; }
};
inline Receiving into_reference(OBJECT_REFERENCE& item, const CONFORMANCE_DESCRIPTOR* declared_class = nullptr) {
  return {&item, declared_class, nullptr, nullptr};
}
inline Receiving into_word(int32_t& item) { return {nullptr, nullptr, &item, nullptr}; }
inline Receiving into_flag(char& item) { return {nullptr, nullptr, nullptr, &item}; }

struct InvokeOutcome {
  bool called = false;                  // the method was bound and called
  bool delivered = false;               // the method delivered a value
  uint32_t declarative = 0;             // chosen by the exception test
};

// The invoker's description of its USING items' lengths (its
// ARGUMENT_DESCRIPTOR), which an INVOKE passes when the method has ANY
// LENGTH parameters: the argument table with one entry per item, in order.
// A fixed area: the invoker keeps nothing to destroy across the call.
class ArgumentLengths {
 public:
  static constexpr uint32_t kMaxItems = 8;
  ArgumentLengths(std::initializer_list<uint32_t> lengths);
  ArgumentLengths(const ArgumentLengths&) = delete;
  ArgumentLengths& operator=(const ArgumentLengths&) = delete;
  const ARGUMENT_DESCRIPTION* description() const { return &description_; }

 private:
  static constexpr uint32_t kEntryBytes = 16;
  alignas(8) std::array<uint8_t, ARGUMENT_TABLE_ENTRIES + kMaxItems * kEntryBytes> table_{};
  ARGUMENT_DESCRIPTION description_{};
};

// The actual length of the invoker's item for the method's ANY LENGTH
// parameter `parameter` (from 1), as the runtime reads it from the
// invoker's description.
uint32_t any_length(const UnitContext& method, uint32_t parameter);

// The binding and the block of an INVOKE; the call itself is made by
// `invoke` with the USING items' addresses.
struct PreparedInvoke {
  BIND_REQUEST descriptor;
  METHOD_INVOCATION_BLOCK block;
};
bool bind_invoke(const UnitState& unit, const OBJECT_REFERENCE& receiver, MethodChoice method,
                 const Receiving& receiving, PreparedInvoke& prepared, const ArgumentLengths* lengths = nullptr);
InvokeOutcome finish_invoke(const UnitState& unit, PreparedInvoke& prepared, const Receiving& receiving,
                            intptr_t result);

template <typename... Items>
InvokeOutcome invoke_with(const UnitState& unit, const OBJECT_REFERENCE& receiver, MethodChoice method,
                          const Receiving& receiving, const ArgumentLengths* lengths, Items*... using_items) {
  PreparedInvoke prepared{};
  if (!bind_invoke(unit, receiver, method, receiving, prepared, lengths)) return {};
  using Entry = intptr_t (*)(METHOD_INVOCATION_BLOCK*, intptr_t, decltype(static_cast<void*>(using_items))...);
  intptr_t result = reinterpret_cast<Entry>(prepared.descriptor.code)(&prepared.block, 0,
                                                                       static_cast<void*>(using_items)...);
  return finish_invoke(unit, prepared, receiving, result);
}

// INVOKE receiver method [USING items] [RETURNING item].
template <typename... Items>
InvokeOutcome invoke(const UnitState& unit, const OBJECT_REFERENCE& receiver, MethodChoice method,
                     const Receiving& receiving, Items*... using_items) {
  return invoke_with(unit, receiver, method, receiving, nullptr, using_items...);
}
// The same, describing the USING items' lengths for a method with ANY
// LENGTH parameters.
template <typename... Items>
InvokeOutcome invoke(const UnitState& unit, const OBJECT_REFERENCE& receiver, MethodChoice method,
                     const Receiving& receiving, const ArgumentLengths& lengths, Items*... using_items) {
  return invoke_with(unit, receiver, method, receiving, &lengths, using_items...);
}

// Inside a declarative: the exception object that the exception test chose
// it for (EXCEPTION-OBJECT), as the unit's record holds it.
OBJECT_REFERENCE pending_exception(const UnitState& unit);
// The end of a declarative: the record forgets the exception object and
// releases the count it held.
void end_declarative(const UnitState& unit);
// The declarative that passes an exception object on: the object must
// conform to the declared class (a CCB name-pool offset, as for
// `Receiving`), it is RAISEd again for the unit's invoker, and the
// declarative ends. The unit then leaves (EXIT METHOD).
void raise_again(const UnitState& unit, const CONFORMANCE_DESCRIPTOR& declared_class);

}  // namespace object_units
