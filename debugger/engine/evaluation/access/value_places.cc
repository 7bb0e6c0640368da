#include "debugger/engine/evaluation/access/value_places.h"

#include <cstring>

#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {
namespace {

template <typename Fixed>
value_place data_of(const void* record) {
  return {sizeof(Fixed), value_record_size(record) - sizeof(Fixed)};
}

}  // namespace

value_place acc_value_place(const void* record) {
  uint32_t kind;
  std::memcpy(&kind, record, sizeof kind);
  switch (kind) {
    case kValueInt32: case kValueUnsigned32: return {offsetof(value_int32, value), sizeof(int32_t)};
    case kValueInt64: case kValueUnsigned64: return {offsetof(value_int64, value), sizeof(int64_t)};
    case kValueFloat: return {offsetof(value_float, value), sizeof(float)};
    case kValueDouble: return {offsetof(value_double, value), sizeof(double)};
    case kValueFloat16: return {offsetof(value_float16, value), sizeof(value_float16::value)};
    case kValueText: return data_of<value_text>(record);
    case kValueNational: return data_of<value_national>(record);
    case kValueBytes: return data_of<value_bytes>(record);
    case kValueZoned: case kValueExternalFloat: case kValueBoolean: return data_of<value_digits>(record);
    case kValueObjectRef: return {offsetof(value_object_ref, reference), sizeof(uint64_t)};
    default: return {0, 0};
  }
}

}  // namespace debugengine
