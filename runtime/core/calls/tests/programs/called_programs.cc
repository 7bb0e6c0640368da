// Programs that tests CALL dynamically: each counts its entries in its
// working storage, so a test sees whether a CALL found fresh storage.
#include <cstdint>

#include "testing/compiled_program.h"

namespace {

using testing_support::call_program;
using testing_support::ProgramContext;
using testing_support::ProgramImage;

// The working-storage item behind the global work area's header.
int32_t& entry_count(ProgramContext& program) {
  return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(program.work_area) + sizeof(HGCB) + 32);
}

uint64_t counting_program(ProgramImage& image) {
  return call_program(image, [](ProgramContext& program) -> uint64_t { return ++entry_count(program); });
}

}  // namespace

#define CALLED_PROGRAM(name)                                       \
  extern "C" __attribute__((visibility("default"))) uint64_t name() { \
    static ProgramImage image(#name);                                 \
    return counting_program(image);                                   \
  }

CALLED_PROGRAM(TCALLA)
CALLED_PROGRAM(TCALLB)
CALLED_PROGRAM(TCALLC)
CALLED_PROGRAM(tcalla)

// A called program that fails with an access violation.
extern "C" __attribute__((visibility("default"))) uint64_t TCRASH() {
  static ProgramImage image("TCRASH");
  return call_program(image, [](ProgramContext&) -> uint64_t {
    // An address in the unmapped first page (not null: that is caught
    // before the store by the undefined-behaviour checks).
    volatile int* volatile nowhere = reinterpret_cast<volatile int*>(uintptr_t{16});
    *nowhere = 1;
    return 0;
  });
}
