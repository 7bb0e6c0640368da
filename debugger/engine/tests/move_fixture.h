// Operands for the value move routines: descriptors, numeric attributes
// and source values made in pool 1, so that they outlive the calls that
// move them; results are read inside the call, before pool 0 goes.
#pragma once

#include <cstring>
#include <string>

#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/engine_fixture.h"

namespace debugengine::testing {

// The sign form bits of a numeric picture's first flag byte.
enum : uint8_t { kSigned = 0x04, kLeading = 0x08, kSeparate = 0x10 };

class MoveTest : public EngineTest {
 protected:

  template <typename T>
  static T* record(uint32_t extra = 0) {
    return static_cast<T*>(svc_alloc(sizeof(T) + extra, kKeptPool, 1, 0));
  }

  static item_desc* desc(uint8_t category, uint32_t length, uint16_t code_class = 0) {
    auto* made = record<item_desc>();
    made->kind_code = kItemDescRecord;
    made->category = category;
    made->length = length;
    made->code_class = code_class;
    return made;
  }
  static num_attr* numeric(uint8_t digits, int8_t scale = 0, uint8_t flags_1 = 0) {
    auto* made = record<num_attr>();
    made->kind_code = kNumAttrRecord;
    made->digits = digits;
    made->scale = scale;
    made->flags_1 = flags_1;
    return made;
  }
  static operand_rec* operand(item_desc* described, num_attr* attributes = nullptr, void* payload = nullptr) {
    auto* made = record<operand_rec>();
    made->kind_code = kOperandRecord;
    made->form = kOperandValue;
    made->desc = described;
    made->numeric = attributes;
    made->payload = payload;
    return made;
  }
  // A value of a kind with data bytes (text, national, bytes, digits).
  template <typename Fixed>
  static Fixed* value(uint32_t kind, const std::string& bytes, uint16_t all = 0) {
    auto* made = record<Fixed>(static_cast<uint32_t>(bytes.size()));
    made->kind = kind;
    made->length = static_cast<uint32_t>(bytes.size());
    if constexpr (requires { made->all; }) made->all = all;
    std::memcpy(value_bytes_of(made), bytes.data(), bytes.size());
    return made;
  }
  static value_bytes* hex(const std::string& bytes, uint16_t all = 0) {
    return value<value_bytes>(kValueBytes, bytes, all);
  }

  // The data bytes of a result of a variable kind.
  template <typename Fixed>
  static std::string data_of(const operand_rec* target) {
    const auto* result = static_cast<const Fixed*>(target->payload);
    return std::string(reinterpret_cast<const char*>(value_bytes_of(result)), result->length);
  }
  static uint16_t message_number(const msg_rec* slot) { return slot == nullptr ? 0 : slot->number; }

  static value_int32* int32(int32_t v) {
    auto* made = record<value_int32>();
    made->kind = kValueInt32;
    made->value = v;
    return made;
  }
  static value_int64* int64(int64_t v) {
    auto* made = record<value_int64>();
    made->kind = kValueInt64;
    made->value = v;
    return made;
  }

  // What a move gave, read inside the call: its status, the slot's
  // number, and the result: an integer, a float, or the data bytes (for a
  // 4-byte integer also its 4 value bytes).
  struct move_outcome {
    uint16_t status = 999, message = 0;
    std::string bytes;
    int64_t number = 0;
    double real = 0;
  };
  move_outcome run_move(move_routine move, operand_rec* source, operand_rec* target) {
    move_outcome m;
    EXPECT_EQ(call([&] {
                msg_rec* slot = nullptr;
                m.status = move(source, target, &slot);
                m.message = message_number(slot);
                if (m.status != 0 || target->payload == nullptr) return;
                const void* result = target->payload;
                switch (*static_cast<const uint32_t*>(result)) {
                  case kValueInt32: {
                    const auto* v = static_cast<const value_int32*>(result);
                    m.number = v->value;
                    m.bytes.assign(reinterpret_cast<const char*>(&v->value), sizeof v->value);
                    break;
                  }
                  case kValueInt64: m.number = static_cast<const value_int64*>(result)->value; break;
                  case kValueFloat: m.real = static_cast<const value_float*>(result)->value; break;
                  case kValueDouble: m.real = static_cast<const value_double*>(result)->value; break;
                  default: {
                    const text_view t = mov_text_of(result);
                    m.bytes.assign(reinterpret_cast<const char*>(t.bytes), t.length);
                  }
                }
              }),
              0);
    return m;
  }
};

}  // namespace debugengine::testing
