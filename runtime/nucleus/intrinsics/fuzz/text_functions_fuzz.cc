// libFuzzer target for the functions that read text from a program's data:
// NUMVAL, NUMVAL-C and the code-set numeric text, NATIONAL, and the UTF-8 /
// UTF-16 conversions with and without substitutes. Every result buffer is
// exactly the size the call names, so AddressSanitizer catches a write past
// it. The first input byte picks the entry, the second the result size.
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/nucleus/intrinsics/intrinsics.h"

namespace {

// Turns each fuzzer input into at most one call of a text function, run against a stub run unit.
// The stubs stand in for the core's services through the PCB's routine vector: memory comes
// zero-filled from the heap, messages and abnormal ends are dropped, so a refused input simply
// returns. The selector byte is reused for several choices, so the entry, code set, byte order and
// decimal places are not independent.
int32_t memory(RCB*, uint32_t request, void** where, uint32_t size) {
  if (request == MEM_FREE) {
    std::free(*where);
    *where = nullptr;
    return 0;
  }
  *where = std::calloc(1, size == 0 ? 1 : size);
  return 0;
}
int32_t message(PCB*, uint32_t, int32_t, int32_t, ...) { return 0; }
void abnormal_end(PCB*, int32_t, int32_t) {}
int32_t option(PCB*, int32_t, const void*, void*, int32_t, int32_t, int32_t, int32_t) { return -1; }

struct RunUnit {
  PCB pcb{};
  RCB rcb{};
  PROGRAM_CONTROL_AREA program{};
  RunUnit() {
    pcb.vector.QTR1TMEM = &memory;
    pcb.vector.QTR1MESS = &message;
    pcb.vector.QTR1ABND = &abnormal_end;
    pcb.vector.QTR1AENV = &option;
    pcb.vector.QTR0MBWC = &QTR0MBWC;
    rcb.pcb = &pcb;
    program.pcb = &pcb;
    program.rcb = &rcb;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Built once and kept for the whole process, so run-unit state carries over between inputs; the
  // code set and national flags are set anew for each.
  static RunUnit* unit = new RunUnit;
  const uint8_t selector = data[0];
  const int32_t result_length = data[1] % 40;
  const uint8_t* text = data + 2;
  const int32_t length = static_cast<int32_t>(size - 2);
  std::vector<uint8_t> result(static_cast<size_t>(result_length));
  int32_t written = 0;
  unit->program.code_set = (selector & 0x80) ? CODE_SET_UNICODE : CODE_SET_ANSI;
  unit->program.national_flags = (selector & 0x40) ? NATIONAL_BIG_ENDIAN : 0;
  const int32_t places = result_length > 0 ? (selector >> 3) % 8 : 0;
  switch (selector % 8) {
    case 0:
    case 1: {
      // Selector remainder 0 passes separator 0, which means NUMVAL; remainder 1 passes a comma
      // for NUMVAL-C. The binary result length is rounded down to even, 39 to 38, and a length
      // below 2 skips the call.
      const NumericTextArguments a{text, length, reinterpret_cast<const uint8_t*>("EUR"), 3, '.',
                                   static_cast<uint8_t>(selector % 8 ? ',' : 0), result.data(),
                                   result_length / 2 * 2, places};
      if (result_length >= 2) QTR8NVCB(&unit->program, &a);
      break;
    }
    case 2: {
      const uint8_t limit = selector & 0x10;
      // Replaces the code set chosen above, so that this entry also runs with an EBCDIC-type
      // program.
      unit->program.code_set = (selector & 0x20) ? CODE_SET_MAKER : CODE_SET_ANSI;
      const CodeSetNumericTextArguments a{text, length, &limit, 0, '.', ',', result.data(), result_length / 2 * 2,
                                          places};
      if (result_length >= 2) QTR8ACNV(&unit->program, &a);
      break;
    }
    case 3: {
      const NationalArguments a{text, length, result.data(), result_length, static_cast<uint8_t>(selector & 0xE0)};
      QTR8NTNL(&unit->program, &a);
      break;
    }
    case 4:
    case 5: {
      const UnicodeConversionArguments a{text, length, result.data(), result_length, &written};
      (selector % 8 == 4 ? QTR8UCS2 : QTR8UTF8)(&unit->program, &a);
      break;
    }
    default: {
      static const uint8_t substitute[4] = {0x3D, 0xD8, 0x00, 0xDE};
      // The substitute length runs from 0 to 4, within the array, so QTR8CNTN also meets lengths
      // other than 2 and 4.
      const SubstitutingConversionArguments a{text, length, substitute, (selector >> 4) % 5, result.data(),
                                              result_length, &written};
      (selector % 8 == 6 ? QTR8CNTN : QTR8CDSP)(&unit->program, &a);
      break;
    }
  }
  return 0;
}
