// One invocation of a "*COB-BINDTABLE" method as compiled code passes it:
// the method's name, the parameters with their descriptors and kinds, and
// the conditions that end it (a message and the end of the run unit, or a
// failure an exception handler of the program takes).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/entries/classlibgate.h"

namespace classlibgate {

// The kinds of a parameter for NEW, REGISTER and BIND, and for the GET-
// methods (kGetOther when none fits).
enum ParameterKind : uint32_t {
  kOtherBinary = 0,
  kSigned4 = 1,
  kTypedReference = 2,
  kOtherItem = 3,
  kText = 4,
  kSigned2 = 5,
  kUnsigned4 = 6,
  kGetOther = 0,
  kGetSigned4 = 17,
  kGetPointer = 18,
  kGetSigned2 = 19,
  kGetText4 = 21,
  kGetText1 = 22,
  kGetText8 = 23,
};
// A set of kinds, one bit each.
constexpr uint32_t kinds(std::initializer_list<uint32_t> list) {
  uint32_t set = 0;
  for (uint32_t k : list) set |= 1u << k;
  return set;
}

// A ParameterDescriptor's fields.
class Parameter {
 public:
  explicit Parameter(const uint8_t* descriptor) : d_(descriptor) {}
  const uint8_t* descriptor() const { return d_; }
  uint8_t class_code() const { return d_[2]; }
  uint8_t attributes() const { return d_[3]; }
  uint8_t further_attributes() const { return d_[4]; }
  bool typed() const { return (d_[5] & PARAMETER_TYPED) != 0; }
  int8_t digits() const { return static_cast<int8_t>(d_[6]); }
  int16_t scale() const;
  uint32_t length() const;
  uint32_t offset() const;
  bool is_text() const { return class_code() == CLASS_ALPHANUMERIC || class_code() == CLASS_NATIONAL; }
  uint32_t kind() const;
  uint32_t get_kind() const;
  Parameter next() const;

 private:
  const uint8_t* d_;
};

// Thrown when an exception handler of the program took a condition: the
// method returns with its failure bit set.
struct TakenByHandler {};

class Invocation {
 public:
  Invocation(PROGRAM_CONTROL_AREA* area, InvocationBlock* block);

  PROGRAM_CONTROL_AREA* area() const { return area_; }
  PCB* pcb() const { return area_->pcb; }
  METHOD_DESCRIPTOR* method() const { return block_->method; }
  // The method's name: trailing blanks dropped as its flags say, a
  // national name in UTF-8 (unless the program's code set is the ANSI one).
  const std::string& name() const { return name_; }

  uint32_t using_count() const;
  bool has_returning() const;
  Parameter parameter(uint32_t index) const;   // 0 first
  Parameter returning_descriptor() const;
  void* argument(uint32_t index) const { return block_->parameters[index]; }
  void* returning_item() const { return block_->returning; }
  // Stores a GET- result into the RETURNING item when there is one.
  void store_result(int32_t result) const;
  // The address of an offset from the program's data base.
  uint8_t* data_at(uint32_t offset) const;

  // Checks the USING count, each USING kind (a set of kinds per position,
  // GET- kinds when `get`) and the RETURNING item (allowed kinds, 0: none
  // allowed); a mismatch is message 932.
  void check_parameters(const uint32_t* using_kinds, uint32_t count, uint32_t returning_kinds, bool get) const;
  // Message 932 for USING parameter `number` (from 1).
  [[noreturn]] void parameter_error(uint32_t number) const;
  // Message 932 for the RETURNING item.
  [[noreturn]] void returning_error() const;
  // Message 221 with "BIND" (unrecognized method) or "NULL" (no object).
  [[noreturn]] void unknown_method() const;
  [[noreturn]] void null_object() const;
  // Messages that end the run unit without an exception handler.
  [[noreturn]] void no_memory() const;    // 931
  [[noreturn]] void table_full() const;   // 935
  [[noreturn]] void end_with(uint32_t number, std::initializer_list<const char*> inserts) const;

 private:
  // Offers the condition to the program's exception handlers; throws
  // TakenByHandler when one takes it.
  void offer(uint32_t kind) const;
  std::string name_for_message() const;

  PROGRAM_CONTROL_AREA* area_;
  InvocationBlock* block_;
  std::string name_;
};

}  // namespace classlibgate
