// LOWER-CASE, UPPER-CASE, REVERSE and the length of an item without its
// trailing spaces. Case conversion changes only the ASCII letters, whatever
// the code set; REVERSE reverses bytes (so a double-byte character's bytes
// change places).
#include <cstring>

#include "runtime/nucleus/intrinsics/text_and_national/national_data.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"

namespace intrinsics {
namespace {

void convert_case(const CaseArguments* a, uint8_t first, uint8_t last, int shift) {
  for (uint32_t i = 0; i < a->length; ++i) {
    const uint8_t c = a->source[i];
    a->result[i] = c >= first && c <= last ? static_cast<uint8_t>(c + shift) : c;
  }
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8LCAS(PROGRAM_CONTROL_AREA*, const CaseArguments* a) { convert_case(a, 'A', 'Z', 'a' - 'A'); }

extern "C" void QTR8UCAS(PROGRAM_CONTROL_AREA*, const CaseArguments* a) { convert_case(a, 'a', 'z', 'A' - 'a'); }

// Source and result may overlap: the source is copied first.
extern "C" void QTR8REVS(PROGRAM_CONTROL_AREA* program, const ReverseArguments* a) {
  RCB* rcb = program->rcb;
  if (a->length <= 0) {
    report(rcb, kMessageArgumentInvalid, "REVERSE");
    return;
  }
  auto* copy = static_cast<uint8_t*>(allocate_zeroed(rcb, static_cast<uint32_t>(a->length)));
  std::memcpy(copy, a->source, static_cast<size_t>(a->length));
  for (int32_t i = 0; i < a->length; ++i) a->result[a->length - 1 - i] = copy[i];
  release(rcb, copy);
}

// The national space compared is the program's: for Unicode programs the
// one of its national flags, U+3000 (0x81 0x40) for Shift-JIS programs and
// 0xA1 0xA1 for the others, as two bytes in storage order.
extern "C" void QTR8STCL(PROGRAM_CONTROL_AREA* program, const TrimmedLengthArguments* a) {
  int32_t length = a->length > 0 ? a->length : 0;
  if ((a->national & 0x80) == 0) {
    while (length > 0 && a->data[length - 1] == 0x20) --length;
    *a->result = length;
    return;
  }
  uint8_t space[2] = {0xA1, 0xA1};
  const uint8_t code_set = program->code_set & 0x1F;
  if (code_set == CODE_SET_UNICODE) {
    const NationalForm form = national_form(program);
    write_unit(space, form.space, form.big_endian);
  } else if (code_set == CODE_SET_ANSI) {
    space[0] = 0x81;
    space[1] = 0x40;
  }
  int32_t characters = length / 2;
  while (characters > 0 && a->data[2 * characters - 2] == space[0] && a->data[2 * characters - 1] == space[1])
    --characters;
  *a->result = characters;
}
