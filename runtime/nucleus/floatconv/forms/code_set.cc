#include "runtime/nucleus/floatconv/forms/code_set.h"

#include "runtime/core/runcore.h"

#include <array>

#include "runtime/nucleus/ebcdic_characters.h"

namespace floatconv {
namespace {

constexpr uint8_t kCodeSetMask = 0x1F;

constexpr const nucleus::EbcdicCharacters& kTranslation = nucleus::kEbcdicCharacters;

}  // namespace

bool is_ebcdic_type(const PROGRAM_CONTROL_AREA* control) {
  if (control == nullptr) return false;
  // The runtime core owns the control area; this is the one place that reads it.
  const uint8_t code = control->code_set & kCodeSetMask;
  return code == 8 || code == 24;
}

void external_floating_to_ebcdic(uint8_t* item, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) item[i] = kTranslation.to_ebcdic[item[i]];
}

void external_floating_from_ebcdic(const uint8_t* item, uint8_t* ascii, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) ascii[i] = kTranslation.to_ascii[item[i]];
}

}  // namespace floatconv
