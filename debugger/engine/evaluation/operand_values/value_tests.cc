/*
 * Decides whether a value is true by the kind code in its first four bytes: a number, byte or
 * digit other than zero gives 1. Null and kinds without a case end in an internal error.
 */
#include "debugger/engine/evaluation/operand_values/operand_evaluation.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {
constexpr uint16_t kNoTruthTest = 18830;
}  // namespace

int cnv_value_test(const void* value) {
  if (value == nullptr) svc_abort(kNoTruthTest);
  switch (*static_cast<const uint32_t*>(value)) {
    // Only equality with zero is asked, so unsigned values can be read through the signed record.
    case 0x4000: case kValueInt32: case kValueUnsigned32:
      return static_cast<const value_int32*>(value)->value != 0 ? 1 : 0;
    case kValueInt64: case kValueUnsigned64:
      return static_cast<const value_int64*>(value)->value != 0 ? 1 : 0;
    case kValueFloat: return static_cast<const value_float*>(value)->value != 0.0f ? 1 : 0;
    case kValueDouble: return static_cast<const value_double*>(value)->value != 0.0 ? 1 : 0;
    case kValueBytes: {
      const text_view bytes = mov_text_of(value);
      for (uint32_t i = 0; i < bytes.length; ++i)
        if (bytes.bytes[i] != 0) return 1;
      return 0;
    }
    // Zoned zeros are the character '0', not the byte 0, hence a loop of their own.
    case kValueZoned: {
      const text_view digits = mov_text_of(value);
      for (uint32_t i = 0; i < digits.length; ++i)
        if (digits.bytes[i] != '0') return 1;
      return 0;
    }
    default: svc_abort(kNoTruthTest);
  }
}

}  // namespace debugengine
