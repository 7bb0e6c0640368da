#include "debugger/engine/program_model/item_descriptors/desc_fields.h"

namespace debugengine {
namespace {

constexpr uint32_t kTypeHead = 4;    // code, digits, scale
constexpr uint32_t kTypeObject = 12; // and the form byte and the class link

}  // namespace

dd_type dd_type_part(const uint8_t* r) {
  dd_type type{};
  const uint16_t at = get_u16(r + 50);
  const uint32_t length = dd_length(r);
  if (at == 0 || uint32_t{at} + kTypeHead > length) return type;
  const uint8_t* part = r + at;
  type.present = true;
  type.code = get_u16(part);
  type.digits = part[2];
  type.scale = static_cast<int8_t>(part[3]);
  if (uint32_t{at} + kTypeObject <= length) {
    type.form = part[4];
    type.class_link = get_u32(part + 8);
  }
  return type;
}

}  // namespace debugengine
