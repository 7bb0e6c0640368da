#include "debugger/engine/operands/syntax/value_records.h"

#include <cstring>

namespace debugengine {
namespace {

template <typename Fixed>
size_t with_data(const void* record) {
  Fixed fixed;
  std::memcpy(&fixed, record, sizeof fixed);
  return sizeof fixed + fixed.length;
}

}  // namespace

bool is_value_kind(uint32_t kind) {
  switch (kind) {
    case kValueInt32: case kValueUnsigned32: case kValueInt64: case kValueUnsigned64: case kValueFloat:
    case kValueDouble: case kValueFloat16: case kValueText: case kValueNational: case kValueBytes:
    case kValueFigurative: case kValueZoned: case kValueExternalFloat: case kValueBoolean: case kValueObjectRef:
      return true;
    default:
      return false;
  }
}

size_t value_record_size(const void* record) {
  uint32_t kind;
  std::memcpy(&kind, record, sizeof kind);
  switch (kind) {
    case kValueInt32: case kValueUnsigned32: return sizeof(value_int32);
    case kValueInt64: case kValueUnsigned64: return sizeof(value_int64);
    case kValueFloat: return sizeof(value_float);
    case kValueDouble: return sizeof(value_double);
    case kValueFloat16: return sizeof(value_float16);
    case kValueText: return with_data<value_text>(record);
    case kValueNational: return with_data<value_national>(record);
    case kValueBytes: return with_data<value_bytes>(record);
    case kValueFigurative: return sizeof(value_figurative);
    case kValueZoned: case kValueExternalFloat: case kValueBoolean: return with_data<value_digits>(record);
    case kValueObjectRef: return sizeof(value_object_ref);
    default: return 0;
  }
}

}  // namespace debugengine
