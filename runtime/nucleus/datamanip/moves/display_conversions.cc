// MOVE between the display numeric forms: zoned and packed into external
// floating (QTR2EDEF, QTR2IDEF), floating into floating (QTR2EFEF), and
// floating into zoned and packed (QTR2EFED, QTR2EFID). External floating
// text is handled in ASCII form and translated at entry and exit in
// EBCDIC-type programs.
#include <algorithm>
#include <cstring>

#include "runtime/nucleus/datamanip/moves/display_number.h"

namespace datamanip {
namespace {

// Room for the longest external floating item: 255 mantissa characters and
// the five characters around them.
constexpr int kMaxFloatingText = 255 + 5;
// Integer digits beyond which a size error fills the target with nines.
constexpr int kWorkIntegerDigits = 18;

void emit_floating(const PROGRAM_CONTROL_AREA* control, const DISPLAY_CONVERSION* block, const DisplayNumber& n) {
  const CodeSet set = code_set_of(control);
  const int length = block->target_digits;
  uint8_t text[kMaxFloatingText];
  write_external_floating(n, text, length, block->target_scale, block->target_flags);
  for (int i = 0; i < length + 5; ++i) block->target[i] = set.ebcdic() ? ascii_to_ebcdic(text[i]) : text[i];
}

DisplayNumber floating_source(const PROGRAM_CONTROL_AREA* control, const DISPLAY_CONVERSION* block) {
  const CodeSet set = code_set_of(control);
  const int length = block->source_digits;
  uint8_t text[kMaxFloatingText];
  for (int i = 0; i < length + 5; ++i) text[i] = set.ebcdic() ? ebcdic_to_ascii(block->source[i]) : block->source[i];
  return read_external_floating(text, length, block->source_scale, block->source_flags);
}

enum class FixedForm { zoned, packed };

// Places the floating source's digits on the target's scale: truncated on
// the right, dropped on the left beyond the target's digits.
int32_t floating_to_fixed(const PROGRAM_CONTROL_AREA* control, const DISPLAY_CONVERSION* block, FixedForm form) {
  const CodeSet set = code_set_of(control);
  const DisplayNumber value = floating_source(control, block);
  const int digits = block->target_digits;
  const int scale = block->target_scale;
  uint8_t stored[256];
  std::memset(stored, 0, sizeof stored);
  int32_t result = kNucleusDone;
  bool negative = value.negative;
  bool nines = false;
  if (value.count == 0) {
    negative = false;
  } else if (value.position > digits - scale) {
    result = kNucleusSizeError;
    nines = value.position > kWorkIntegerDigits;
  }
  if (nines) {
    std::memset(stored, 9, digits);
  } else {
    // Target digit j (from the left) has the weight 10^(digits - 1 - j - scale).
    for (int j = 0; j < digits; ++j) {
      const int k = value.position - (digits - j - scale);
      if (k >= 0 && k < value.count) stored[j] = value.digits[k];
    }
  }
  if (form == FixedForm::zoned)
    write_zoned(set, block->target, stored, digits, negative);
  else
    write_packed(block->target, stored, digits, negative);
  return result;
}

}  // namespace
}  // namespace datamanip

using namespace datamanip;

DATAMANIP_API int32_t QTR2EDEF(const PROGRAM_CONTROL_AREA* control, const DISPLAY_CONVERSION* block) {
  emit_floating(control, block, read_zoned(block->source, block->source_digits, block->source_scale));
  return kNucleusDone;
}

DATAMANIP_API int32_t QTR2IDEF(const PROGRAM_CONTROL_AREA* control, const DISPLAY_CONVERSION* block) {
  emit_floating(control, block, read_packed(block->source, block->source_digits, block->source_scale));
  return kNucleusDone;
}

DATAMANIP_API int32_t QTR2EFEF(const PROGRAM_CONTROL_AREA* control, const DISPLAY_CONVERSION* block) {
  emit_floating(control, block, floating_source(control, block));
  return kNucleusDone;
}

DATAMANIP_API int32_t QTR2EFED(const PROGRAM_CONTROL_AREA* control, const DISPLAY_CONVERSION* block) {
  return floating_to_fixed(control, block, FixedForm::zoned);
}

DATAMANIP_API int32_t QTR2EFID(const PROGRAM_CONTROL_AREA* control, const DISPLAY_CONVERSION* block) {
  return floating_to_fixed(control, block, FixedForm::packed);
}
