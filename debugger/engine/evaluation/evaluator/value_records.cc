// Empty result records of a descriptor's category and the data places of
// value records.
#include <cstring>

#include "debugger/engine/evaluation/access/fetch_shapes.h"
#include "debugger/engine/evaluation/access/value_places.h"
#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoValueKind = 18921;
constexpr uint16_t kNoDataPlace = 18922;
constexpr uint8_t kCatTruth = 16;

// The fixed part of a kind: the size of a record of it without data.
size_t fixed_size(uint32_t kind) {
  alignas(8) uint8_t probe[sizeof(value_object_ref) + sizeof(value_digits)] = {};
  std::memcpy(probe, &kind, sizeof kind);
  return value_record_size(probe);
}

bool variable(uint32_t kind) {
  return kind == kValueText || kind == kValueNational || kind == kValueBytes || kind == kValueZoned ||
         kind == kValueExternalFloat || kind == kValueBoolean;
}

}  // namespace

uint16_t cnv_make_empty_value(const item_desc* desc, void** value) {
  *value = nullptr;
  const uint32_t kind = desc->category == kCatTruth || desc->category == kCatWide
                            ? kValueBytes
                            : acc_fetch_shape(desc->category).kind;
  const size_t fixed = fixed_size(kind);
  if (fixed == 0 || kind == kValueFigurative) svc_abort(kNoValueKind);
  const uint32_t length = variable(kind) ? desc->length : 0;
  auto* made = static_cast<uint8_t*>(svc_alloc(static_cast<uint32_t>(fixed + length), kWorkPool, 1, 0));
  if (made == nullptr) return 100;
  std::memcpy(made, &kind, sizeof kind);
  // Every variable kind keeps its length in the last word of its fixed part.
  if (variable(kind)) std::memcpy(made + fixed - sizeof(uint32_t), &length, sizeof length);
  if (kind == kValueText) reinterpret_cast<value_text*>(made)->code_set = mov_session_code_set();
  if (kind == kValueNational) reinterpret_cast<value_national*>(made)->code_set = mov_session_code_set();
  *value = made;
  return 0;
}

void* cnv_value_data(void* value) {
  uint32_t kind;
  std::memcpy(&kind, value, sizeof kind);
  if (kind == 0x4000) return static_cast<value_int32*>(value)->next;
  if (kind == kValueFigurative) svc_abort(kNoDataPlace);
  const value_place place = acc_value_place(value);
  if (place.offset == 0) svc_abort(kNoDataPlace);
  return static_cast<uint8_t*>(value) + place.offset;
}

}  // namespace debugengine
